#pragma once
// The program's text files: 8-bit Windows-1252 bytes ("§" is A7), lines ended by CR LF on
// writing, a bare LF accepted on reading, no byte-order mark. A file the program rewrites is
// replaced durably: the call returns only once the new file and its name are on the disk, and a
// crash or a power cut at any moment leaves either the old file or the new one, never a torn one.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace Win1252 {
// Characters outside the code page become "?".
QByteArray Encode(const QString &text);
QString Decode(const QByteArray &bytes);
// The first character of text the code page cannot hold (a surrogate pair whole), or the empty
// text when it holds them all.
QString FirstUnencodable(const QString &text);
// Whether the code page holds the character (it comes back from a file as it went in).
bool CanEncode(QChar character);
} // namespace Win1252

// The lines of bytes, split at CR LF or LF; a last line without an end is kept, a final line
// end does not make an empty last line.
QStringList SplitTextLines(const QByteArray &bytes);
// The lines of a file; false (and no lines) when it cannot be read.
bool ReadTextLines(const QString &path, QStringList &lines, QString *error = nullptr);
// Every line followed by CR LF, encoded.
QByteArray JoinTextLines(const QStringList &lines);
// Writes the lines to a temporary file beside path (unbuffered, every write checked), checks
// its size, flushes it to the disk, renames it over path and flushes the folder, so that the
// new file is on the disk when the call returns. On failure path is untouched (its old bytes
// and name) and error (if given) gives the system's reason and what the user can do about it.
bool WriteTextFileAtomically(const QString &path, const QStringList &lines,
                             QString *error = nullptr);
// The same for bytes already encoded (a caller that keeps a large file's bytes up to date
// instead of encoding every line again for each rewrite).
bool WriteBytesAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Whether name is what the durable rewrite of original names its replacement while it writes
// it ("run.lg1.Ab3dE9": the file's name, a dot and six letters or digits).
bool IsReplacementName(const QString &original, const QString &name);
// The replacements of path that lie beside it (left by a run stopped before the rename).
QStringList ReplacementsBeside(const QString &path);
// Puts a replacement found beside path in its place, durably (the replacement flushed, renamed
// over path, the folder flushed).
bool PutReplacementInPlace(const QString &replacement, const QString &path,
                           QString *error = nullptr);
// Removes a file and flushes its folder, so that it does not come back after a power cut.
bool RemoveFileDurably(const QString &path);
// Appends bytes to a file that must be expectedSize bytes long, and flushes them to the disk
// before returning: a file that grows one record at a time costs one short write a record, and a
// crash can cut short only the record being appended. False when the file is not that long (it
// was changed behind the caller's back) or the bytes cannot all be written and flushed. A
// failed write is undone, so the file keeps the expectedSize bytes it had; fileAsSaved (if
// given) says whether it is still that file, to which the caller may append again later.
bool AppendBytesDurably(const QString &path, qint64 expectedSize, const QByteArray &bytes,
                        QString *error = nullptr, bool *fileAsSaved = nullptr);

// The text the writers give for a failed step: the system's reason for errorNumber and what the
// user can do about it.
QString FileFailureText(int errorNumber);

// Every file-system step the writers above take, for a test that records them (to build the
// states a power cut may leave) or makes one fail. Nothing is watched unless a test asks.
struct TFileStep
{
    enum class TKind { Create, Write, Truncate, Sync, Rename, SyncFolder, Remove };
    TKind kind = TKind::Write;
    QString path;     // the file (the folder for SyncFolder, the old name for Rename)
    QString newPath;  // Rename: the name it gets
    qint64 offset = 0; // Write: where the bytes go; Truncate: the new size
    QByteArray bytes; // Write: the bytes
};

class TFileStepWatcher
{
public:
    virtual ~TFileStepWatcher() = default;
    // Called before the step is taken; a non-zero error number makes the step fail with it.
    virtual int BeforeStep(const TFileStep &step) = 0;
};
// Watches every step until it is called again with nullptr.
void WatchFileSteps(TFileStepWatcher *watcher);

// A text file held open for writing line by line (the trace files).
class TTextFileWriter
{
public:
    enum class Mode { Rewrite, Append };

    bool Open(const QString &path, Mode mode);
    bool IsOpen() const { return file.isOpen(); }
    QString FileName() const { return file.fileName(); }
    QString ErrorString() const { return file.errorString(); }
    // Lines written while the file is not open are dropped.
    void WriteLine(const QString &line);
    void Write(const QString &text);
    bool Flush();
    void Close();

private:
    QFile file;
};

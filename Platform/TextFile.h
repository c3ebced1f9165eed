#pragma once
// The program's text files: 8-bit Windows-1252 bytes ("§" is A7), lines ended by CR LF on
// writing, a bare LF accepted on reading, no byte-order mark. A file the program rewrites is
// replaced atomically, so a crash leaves either the old file or the new one, never a torn one.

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
// Writes the lines to a temporary file beside path, flushes it to the disk and renames it over
// path. On failure path is untouched and error (if given) says why.
bool WriteTextFileAtomically(const QString &path, const QStringList &lines,
                             QString *error = nullptr);
// The same for bytes already encoded (a caller that keeps a large file's bytes up to date
// instead of encoding every line again for each rewrite).
bool WriteBytesAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Removes what an atomic rewrite of path left behind when the program was stopped between
// writing the replacement and renaming it: files named as the replacement is ("run.lg1.Ab3dE9")
// that are not older than path and begin with the same sameFirstLines lines. Gives the paths
// removed.
QStringList RemoveStaleReplacements(const QString &path, int sameFirstLines);
// Appends bytes to a file that must be expectedSize bytes long, and flushes them to the disk
// before returning: a file that grows one record at a time costs one short write a record, and a
// crash can cut short only the record being appended. False when the file is not that long (it
// was changed behind the caller's back) or the bytes cannot all be written and flushed; the
// file may then end in part of them, and the caller replaces it whole.
bool AppendBytesDurably(const QString &path, qint64 expectedSize, const QByteArray &bytes,
                        QString *error = nullptr);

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

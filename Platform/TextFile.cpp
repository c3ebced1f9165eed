/*
 * Converts text lines to and from Windows-1252 bytes and puts such bytes on the disk durably. A
 * rewrite goes through a new file beside the old one: create, write, check the size, sync, close,
 * rename, sync the folder; an append writes in place and cuts the file back if that fails. The
 * helpers return 0 or an error number, and the public writers turn the first failure into text.
 * One stepWatcher, shared by the whole program, is asked before the steps that TFileStep names.
 * TTextFileWriter goes through a QFile instead, without syncs or watcher.
 */
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Win1252 {

namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined,
// which map to the C1 control of the same value.
const char16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t CodePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        // Byte 0x80 takes entry 0 and gives U+20AC; 0x81 finds a 0 in entry 1 and gives U+0081, so
        // each byte has a character to decode to.
        const char16_t mapped = kHighControls[byte - 0x80];
        return mapped ? mapped : char16_t(byte);
    }
    return char16_t(byte);
}

char ByteOf(char16_t code)
{
    // Codes 0x80 to 0x9F must not pass straight through, since most of those bytes stand for other
    // characters. They go to the table search: U+2022 is entry 21 and gives byte 0x95, U+0081
    // meets the 0 in entry 1 and gives 0x81, but U+0085 matches nothing and gives "?".
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return char(code);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == code || (kHighControls[i] == 0 && code == 0x80 + i))
            return char(0x80 + i);
    }
    return '?';
}
} // namespace

QByteArray Encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(ByteOf(c.unicode()));
    return bytes;
}

QString Decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes)
        text.append(QChar(CodePointOf(static_cast<unsigned char>(b))));
    return text;
}

QString FirstUnencodable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Both halves are returned together, because half a pair is no character that a message
        // could show.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return text.mid(i, 2);
        // ByteOf answers "?" for what it cannot hold, so a real question mark has to be told apart
        // from that answer.
        if (c.isSurrogate() || (ByteOf(c.unicode()) == '?' && c != QLatin1Char('?')))
            return QString(c);
    }
    return QString();
}

bool CanEncode(QChar character)
{
    return FirstUnencodable(QString(character)).isEmpty();
}

} // namespace Win1252

QStringList SplitTextLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    // "a\r\nb" gives "a" (end 2, length cut from 2 to 1), then start 3 gives "b". After a final
    // line end, start equals the size and the loop stops, so no empty line follows. Empty input
    // gives no lines, "\n\n" gives two empty ones.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype length = end - start;
        // Just one CR directly before the line end is dropped; a CR elsewhere stays part of the
        // text.
        if (length > 0 && bytes[start + length - 1] == '\r')
            --length;
        lines << Win1252::Decode(bytes.mid(start, length));
        start = end + 1;
    }
    return lines;
}

bool ReadTextLines(const QString &path, QStringList &lines, QString *error)
{
    // Cleared before the open, so that a failed read cannot leave the caller with lines from an
    // earlier file.
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    lines = SplitTextLines(file.readAll());
    return true;
}

QByteArray JoinTextLines(const QStringList &lines)
{
    QByteArray bytes;
    // An empty list gives no bytes. A line that itself contains a line feed would come back from
    // SplitTextLines as two lines.
    for (const QString &line : lines) {
        bytes += Win1252::Encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

// Not owned: the watcher must outlive its registration, which lasts until WatchFileSteps is given
// another one or nullptr.
TFileStepWatcher *stepWatcher = nullptr;

// Each step gives 0 or the error number it failed with.
int Watched(const TFileStep &step)
{
    return stepWatcher ? stepWatcher->BeforeStep(step) : 0;
}

TFileStep Step(TFileStep::TKind kind, const QString &path)
{
    TFileStep step;
    step.kind = kind;
    step.path = path;
    return step;
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

int CreateNew(const QString &path, mode_t mode, int &fd)
{
    fd = -1;
    if (const int injected = Watched(Step(TFileStep::TKind::Create, path)))
        return injected;
    // O_EXCL refuses a name that is already taken with EEXIST instead of writing into that file.
    // WriteBytesAtomically relies on this to know which file is its own.
    fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return fd < 0 ? errno : 0;
}

// Writes every byte or fails: a write that takes fewer bytes goes on with the rest, one that
// takes none is a full disk.
int WriteAll(int fd, const QString &path, qint64 offset, const char *data, qsizetype size)
{
    // The watcher sees the whole block as one step, however many write calls it takes. The offset
    // is for the watcher alone; the bytes go where the descriptor stands.
    TFileStep step = Step(TFileStep::TKind::Write, path);
    step.offset = offset;
    step.bytes = QByteArray(data, size);
    if (const int injected = Watched(step))
        return injected;
    // With 100 bytes to write and 60 taken, the next round offers the 40 from position 60. An
    // interrupted call took nothing and is repeated unchanged.
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += n;
    }
    return 0;
}

int SyncFile(int fd, const QString &path, bool dataOnly)
{
    if (const int injected = Watched(Step(TFileStep::TKind::Sync, path)))
        return injected;
    // fdatasync also flushes a changed file size, which is enough to read appended data back.
    // fsync adds the rest of the metadata, such as the permissions of a new file.
    const int result = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    return result == 0 ? 0 : errno;
}

int TruncateFile(int fd, const QString &path, qint64 size)
{
    TFileStep step = Step(TFileStep::TKind::Truncate, path);
    step.offset = size;
    if (const int injected = Watched(step))
        return injected;
    return ::ftruncate(fd, off_t(size)) == 0 ? 0 : errno;
}

// A rename or a new name is on the disk only once the folder that holds it is.
int SyncFolder(const QString &folder)
{
    if (const int injected = Watched(Step(TFileStep::TKind::SyncFolder, folder)))
        return injected;
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The error number is taken before close, which could overwrite errno.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

int RenameFile(const QString &from, const QString &to)
{
    TFileStep step = Step(TFileStep::TKind::Rename, from);
    step.newPath = to;
    if (const int injected = Watched(step))
        return injected;
    // rename swaps the name in one step, so a reader opening the target finds either the old file
    // or the new one. It works only within one file system.
    return ::rename(Native(from).constData(), Native(to).constData()) == 0 ? 0 : errno;
}

void RemoveFile(const QString &path)
{
    // A failure is not reported from here; RemoveFileDurably looks for the file afterwards.
    if (Watched(Step(TFileStep::TKind::Remove, path)) == 0)
        ::unlink(Native(path).constData());
}

int CloseFile(int fd)
{
    // On Linux the descriptor is released even when close is interrupted. A second try could close
    // a descriptor that has been given out again meanwhile.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

QString ReplacementNameFor(const QString &path)
{
    // 26 + 26 + 10 characters make the 62 that bounded draws from, leaving out the terminating
    // zero. IsReplacementName must go on recognising the names made here.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = path + QLatin1Char('.');
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return name;
}

// Writes bytes to a new file at replacement, with the permissions of path when it exists, and
// flushes it to the disk.
int WriteReplacement(const QString &path, const QString &replacement, const QByteArray &bytes)
{
    struct stat existing {};
    const bool exists = ::stat(Native(path).constData(), &existing) == 0;
    int fd = -1;
    int failure = CreateNew(replacement, 0666, fd);
    if (failure)
        return failure;
    // The umask has already narrowed the 0666 used at creation, so the old file's mode is set
    // explicitly. The mask 07777 keeps the permission bits and drops the file type. Without an old
    // file the mode from the creation stands.
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);
    failure = WriteAll(fd, replacement, 0, bytes.constData(), bytes.size());
    // What the file system holds is what counts, whatever the writes said.
    struct stat written {};
    if (!failure && (::fstat(fd, &written) != 0 || written.st_size != bytes.size()))
        failure = EIO;
    if (!failure)
        failure = SyncFile(fd, replacement, false);
    const int closed = CloseFile(fd);
    // The first failure is the one reported; a close error counts only when everything before it
    // succeeded.
    return failure ? failure : closed;
}

} // namespace

QString FileFailureText(int errorNumber)
{
    QString advice;
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        advice = QStringLiteral("Make room on that disk (delete or move files there), then try "
                                "again.");
        break;
    case EROFS:
    case EACCES:
    case EPERM:
        advice = QStringLiteral("Make the folder writable, or save to another folder, then try "
                                "again.");
        break;
    default:
        advice = QStringLiteral("Check the disk and the folder, then try again.");
        break;
    }
    return QString::fromLocal8Bit(std::strerror(errorNumber)) + QStringLiteral(". ") + advice +
           QStringLiteral(" The file on the disk keeps what was last saved.");
}

void WatchFileSteps(TFileStepWatcher *watcher)
{
    stepWatcher = watcher;
}

bool WriteTextFileAtomically(const QString &path, const QStringList &lines, QString *error)
{
    return WriteBytesAtomically(path, JoinTextLines(lines), error);
}

bool WriteBytesAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    // The replacement lies in the same folder as path, so the rename stays within one folder and
    // one folder sync covers it.
    const QString replacement = ReplacementNameFor(path);
    int failure = WriteReplacement(path, replacement, bytes);
    if (!failure)
        failure = RenameFile(replacement, path);
    if (failure) {
        // EEXIST means the name belonged to a file that this call did not create, so it must not
        // be removed.
        if (failure != EEXIST)
            RemoveFile(replacement);
    } else {
        failure = SyncFolder(QFileInfo(path).absolutePath());
    }
    if (failure && error)
        *error = FileFailureText(failure);
    return failure == 0;
}

bool IsReplacementName(const QString &original, const QString &name)
{
    const QString base = QFileInfo(original).fileName();
    // Seven is the dot and six characters: "run.lg1" has 7 characters, "run.lg1.Ab3dE9" has 14.
    if (name.size() != base.size() + 7 || !name.startsWith(base) || name.at(base.size()) != '.')
        return false;
    for (qsizetype i = base.size() + 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // isLetterOrNumber also accepts letters of other scripts, which ReplacementNameFor never
        // uses, hence the ASCII limit.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

QStringList ReplacementsBeside(const QString &path)
{
    QStringList found;
    const QFileInfo original(path);
    // Hidden files are included because the replacement of a file whose name starts with a dot is
    // hidden too.
    for (const QFileInfo &candidate : original.absoluteDir().entryInfoList(
             QDir::Files | QDir::Hidden, QDir::Name)) {
        if (IsReplacementName(path, candidate.fileName()))
            found << candidate.filePath();
    }
    return found;
}

bool PutReplacementInPlace(const QString &replacement, const QString &path, QString *error)
{
    const int fd = ::open(Native(replacement).constData(), O_RDONLY | O_CLOEXEC);
    // The run that left the replacement may have stopped before flushing it. Renaming first could
    // put a name on the disk whose contents are not there yet. fsync works on a descriptor opened
    // for reading.
    int failure = fd < 0 ? errno : SyncFile(fd, replacement, false);
    if (fd >= 0)
        ::close(fd);
    if (!failure)
        failure = RenameFile(replacement, path);
    if (!failure)
        failure = SyncFolder(QFileInfo(path).absolutePath());
    if (failure && error)
        *error = FileFailureText(failure);
    return failure == 0;
}

bool RemoveFileDurably(const QString &path)
{
    RemoveFile(path);
    // A file that was already missing counts as removed, provided the folder can be flushed.
    return !QFileInfo::exists(path) && SyncFolder(QFileInfo(path).absolutePath()) == 0;
}

bool AppendBytesDurably(const QString &path, qint64 expectedSize, const QByteArray &bytes,
                        QString *error, bool *fileAsSaved)
{
    // Set first, so that the early returns for a file that cannot be opened or has another length
    // report false.
    if (fileAsSaved)
        *fileAsSaved = false;
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Without O_CREAT a missing file is a failure, not the start of a new one. O_APPEND puts each
    // write at the end of the file.
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return fail(FileFailureText(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size != expectedSize) {
        ::close(fd);
        return fail(QStringLiteral("the file is not as it was last saved"));
    }
    int failure = WriteAll(fd, path, expectedSize, bytes.constData(), bytes.size());
    if (!failure)
        failure = SyncFile(fd, path, true);
    bool asSaved = !failure;
    if (failure) {
        // Part of a record would be taken for a record cut short: the file goes back to the
        // bytes it had, which are never shortened.
        asSaved = TruncateFile(fd, path, expectedSize) == 0 && SyncFile(fd, path, true) == 0;
    }
    const int closed = CloseFile(fd);
    if (!failure)
        failure = closed;
    if (fileAsSaved)
        *fileAsSaved = asSaved;
    return failure == 0 || fail(FileFailureText(failure));
}

bool TTextFileWriter::Open(const QString &path, Mode mode)
{
    // QFile does not take a new name while it is open, so an earlier file is closed first.
    Close();
    file.setFileName(path);
    // Neither mode asks for QIODevice::Text, so the CR LF from WriteLine reaches the file
    // unchanged.
    const QIODevice::OpenMode openMode = mode == Mode::Append
                                             ? QIODevice::WriteOnly | QIODevice::Append
                                             : QIODevice::WriteOnly | QIODevice::Truncate;
    return file.open(openMode);
}

void TTextFileWriter::WriteLine(const QString &line)
{
    Write(line + QStringLiteral("\r\n"));
}

void TTextFileWriter::Write(const QString &text)
{
    if (file.isOpen())
        file.write(Win1252::Encode(text));
}

bool TTextFileWriter::Flush()
{
    // This hands QFile's buffer to the operating system; it does not wait for the disk.
    return file.isOpen() && file.flush();
}

void TTextFileWriter::Close()
{
    if (file.isOpen())
        file.close();
}

#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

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
        const char16_t mapped = kHighControls[byte - 0x80];
        return mapped ? mapped : char16_t(byte);
    }
    return char16_t(byte);
}

char ByteOf(char16_t code)
{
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
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return text.mid(i, 2);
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
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype length = end - start;
        if (length > 0 && bytes[start + length - 1] == '\r')
            --length;
        lines << Win1252::Decode(bytes.mid(start, length));
        start = end + 1;
    }
    return lines;
}

bool ReadTextLines(const QString &path, QStringList &lines, QString *error)
{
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
    for (const QString &line : lines) {
        bytes += Win1252::Encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool WriteTextFileAtomically(const QString &path, const QStringList &lines, QString *error)
{
    return WriteBytesAtomically(path, JoinTextLines(lines), error);
}

bool WriteBytesAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

namespace {

// The first lines of a file, as far as they go; a file that cannot be read gives none.
QByteArrayList FirstLines(const QString &path, int count)
{
    QFile file(path);
    QByteArrayList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (lines.size() < count && !file.atEnd())
        lines << file.readLine(4096).trimmed();
    return lines;
}

} // namespace

QStringList RemoveStaleReplacements(const QString &path, int sameFirstLines)
{
    QStringList removed;
    const QFileInfo original(path);
    if (!original.isFile())
        return removed;
    // The writer's replacement is the file's name, a dot and six letters or digits.
    const QRegularExpression replacementName(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(original.fileName())));
    const QByteArrayList header = FirstLines(path, sameFirstLines);
    const QDir folder = original.absoluteDir();
    for (const QFileInfo &candidate : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!replacementName.match(candidate.fileName()).hasMatch())
            continue;
        // A replacement is written after the file it replaces and begins as it does; a copy
        // that the user made earlier, or of another file, is left alone.
        if (candidate.lastModified() < original.lastModified() ||
            FirstLines(candidate.filePath(), sameFirstLines) != header)
            continue;
        if (QFile::remove(candidate.filePath()))
            removed << candidate.filePath();
    }
    return removed;
}

bool AppendBytesDurably(const QString &path, qint64 expectedSize, const QByteArray &bytes,
                        QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    bool written = ::fstat(fd, &status) == 0 && status.st_size == expectedSize;
    QString why = written ? QString() : QStringLiteral("the file is not as it was last saved");
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            written = false;
            break;
        }
        done += n;
    }
    if (written && ::fdatasync(fd) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        written = false;
    }
    if (::close(fd) != 0 && written) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        written = false;
    }
    return written || fail(why);
}

bool TTextFileWriter::Open(const QString &path, Mode mode)
{
    Close();
    file.setFileName(path);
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
    return file.isOpen() && file.flush();
}

void TTextFileWriter::Close()
{
    if (file.isOpen())
        file.close();
}

/*
 * Counts line ends in blocks of 1 MB and stops at the first one past the limit, so an oversized
 * file is not read to its end. One path only answers whether the limit is passed, and
 * RefuseFileOverLines turns that answer into an exception; the other keeps the bytes it counted
 * for a caller that wants the contents too.
 */
#include "FileLimits.h"

#include "KorvelError.h"
#include "MicroscopeSlide.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace FileLimits {

qint64 PointCountLines()
{
    // The widening comes before the doubling, so the product is worked out in 64 bits.
    return 2 * qint64(TMicroscopeSlide::maxTarget) + 2;
}

QString countFilesHold()
{
    return QStringLiteral("the files of any count hold (%1 points and as many skipped)")
        .arg(TMicroscopeSlide::maxTarget);
}

bool HasMoreLinesThan(const QString &path, qint64 maxLines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 blockSize = 1 << 20;
    QByteArray block(blockSize, Qt::Uninitialized);
    qint64 lineEnds = 0;
    bool unendedLine = false;
    for (;;) {
        const qint64 read = file.read(block.data(), blockSize);
        if (read <= 0)
            break;
        const char *const begin = block.constData();
        for (const char *p = begin; (p = static_cast<const char *>(
                                         memchr(p, '\n', size_t(begin + read - p)))) != nullptr;
             ++p) {
            // With maxLines 2, "a\nb\nc" has two line ends and passes here; its unended last line
            // then makes three, which is over.
            if (++lineEnds > maxLines)
                return true;
        }
        // Set anew for each block, so after the loop it tells of the file's last byte; an empty
        // file leaves it false and has 0 lines.
        unendedLine = block.at(read - 1) != '\n';
    }
    return lineEnds + (unendedLine ? 1 : 0) > maxLines;
}

TLimitedRead ReadFileWithinLines(const QString &path, qint64 maxLines, QByteArray &bytes,
                                 QString &reason)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return TLimitedRead::Unreadable;
    }
    constexpr qint64 blockSize = 1 << 20;
    const qint64 size = file.size();
    // The cap of 64 MB keeps a huge wrong file from claiming its full size in memory before its
    // lines are counted.
    if (size > 0)
        bytes.reserve(qsizetype(std::min<qint64>(size, 64 * blockSize)));
    qint64 lineEnds = 0;
    for (;;) {
        const qsizetype start = bytes.size();
        bytes.resize(start + blockSize);
        const qint64 read = file.read(bytes.data() + start, blockSize);
        // Cuts off the part of the block that was not filled; a failed read returns -1, which
        // counts as 0 bytes here.
        bytes.resize(start + std::max<qint64>(read, 0));
        if (read <= 0)
            break;
        // Taken after both resizes, because growing the array may move its bytes.
        const char *const end = bytes.constData() + bytes.size();
        for (const char *p = bytes.constData() + start;
             (p = static_cast<const char *>(memchr(p, '\n', size_t(end - p)))) != nullptr; ++p) {
            if (++lineEnds > maxLines)
                return TLimitedRead::TooManyLines;
        }
    }
    const bool unendedLine = !bytes.isEmpty() && !bytes.endsWith('\n');
    return lineEnds + (unendedLine ? 1 : 0) > maxLines ? TLimitedRead::TooManyLines
                                                       : TLimitedRead::Read;
}

QString TooManyLinesMessage(const QString &path, qint64 maxLines, const QString &what)
{
    return QStringLiteral("The file %1 has more than %2 lines, far more than %3; it was not read.")
        .arg(path)
        .arg(maxLines)
        .arg(what);
}

void RefuseFileOverLines(const QString &path, qint64 maxLines, const QString &what)
{
    if (HasMoreLinesThan(path, maxLines))
        throw EKorvelError(TooManyLinesMessage(path, maxLines, what));
}

QString ByteLimitText(qint64 bytes)
{
    return QStringLiteral("%1 MB (%2 bytes)").arg(bytes / (1024 * 1024)).arg(bytes);
}

} // namespace FileLimits

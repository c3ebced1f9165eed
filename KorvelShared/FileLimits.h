#pragma once
// How large a file a user can hand the program may be before its reader refuses it. Each limit
// lies far beyond any file the program or its users write, so that only a damaged or a wrong
// file meets it, and the program neither runs out of memory nor hangs on one.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace FileLimits {

// The news file is read whole into a text box.
constexpr qint64 newsFileBytes = 1024 * 1024;
// The saved positions: one line a position.
constexpr qint64 savedPositionsLines = 100000;
// The point-logger file: one line a logged point.
constexpr qint64 pointLoggerLines = 1000000;
// A count's itemised file: at most the largest target of points, and as many skipped points
// again, after its two header lines; its cumulative file has a line a key.
qint64 PointCountLines();
// What a count's files hold at most, as a refusal names it.
QString countFilesHold();

// Whether the file has more than maxLines lines (a last line without its end counts). Reads no
// further than the line past the limit, a block at a time; false when the file cannot be read
// (its reader then says why).
bool HasMoreLinesThan(const QString &path, qint64 maxLines);

// A file read whole in one pass, unless it has more than a limit of lines.
enum class TLimitedRead { Read, TooManyLines, Unreadable };
// Reads the file's bytes a block at a time, counting its lines as HasMoreLinesThan does, and
// stops at the line past maxLines (TooManyLines; bytes then hold what was read so far). The
// file is opened once, so a caller that needs both the limit and the bytes reads it once.
// Unreadable, with the system's reason, when it cannot be opened.
TLimitedRead ReadFileWithinLines(const QString &path, qint64 maxLines, QByteArray &bytes,
                                 QString &reason);

// "The file <path> has more than <maxLines> lines, far more than <what>; it was not read."
QString TooManyLinesMessage(const QString &path, qint64 maxLines, const QString &what);
// Raises EKorvelError with TooManyLinesMessage when the file has more lines than maxLines.
void RefuseFileOverLines(const QString &path, qint64 maxLines, const QString &what);

// "1 MB (1048576 bytes)": a limit in bytes as a reader names it.
QString ByteLimitText(qint64 bytes);

} // namespace FileLimits

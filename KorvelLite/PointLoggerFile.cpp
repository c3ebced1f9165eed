/*
 * Converts logged points between their table form and a text file, and between the stage's frame
 * and the logger's. The file holds a header line, with sample name, origin and date, then one
 * fixed-column line per point; writing pads fields to set columns and reading cuts them out again.
 * Reading a file keeps its header as raw text, and ParsePointLoggerHeader takes that text apart as
 * a separate step. The checking functions only return messages and writing does not call them, so
 * a caller has to run them before it writes.
 */
#include "PointLoggerFile.h"

#include "DelphiRules.h"
#include "FileTextValidator.h"
#include "FileLimits.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "SystemInfo.h"
#include "TextFile.h"

#include <exception>

namespace {

// The last column (1-based) each field of a point line is filled up to.
constexpr int nameEnd = 12;
// Ends are absolute columns, so each field starts one past the previous end: x takes columns 13 to
// 20 and y 21 to 32.
constexpr int xEnd = 20;
constexpr int yEnd = 32;
// The zeros land in columns 33, 37, 44 and 49. The last end has to stay one below
// descriptionStart, or comments are written and read at different columns.
constexpr int zeroFieldEnds[] = {36, 43, 48, 55};
constexpr int descriptionEnd = 79;

// Where each value is read back from, 1-based, and how long the line must be for it.
constexpr int xStart = nameEnd + 1;
constexpr int yStart = xEnd + 1;
constexpr int descriptionStart = 56;
// A shorter line gives an empty description even if it has text from column 56 on. Lines built by
// PointLoggerRecord have at least 80 characters and so pass.
constexpr int descriptionLineLength = 76;

const QLatin1String zeroField("0");

// Pads to a column of the whole line, not to a width: "A1" as the first field with end 12 gets ten
// spaces. A value that runs past its end is not cut, so it pushes the later fields right, out of
// the columns they are read from.
void AppendField(QString &line, const QString &value, int lastColumn)
{
    line += value;
    if (line.size() < lastColumn)
        line += QString(lastColumn - line.size(), QLatin1Char(' '));
}

// The text without the spaces (and other blanks) that filled its field up.
QString WithoutFilling(const QString &text)
{
    // Trailing blanks alone go; leading ones stay, so callers that need neither trim the result
    // again.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 32)
        --end;
    return text.left(end);
}

QString ReadColumns(const QString &line, int firstColumn, int width)
{
    return WithoutFilling(line.mid(firstColumn - 1, width));
}

QString TooLong(const QString &what, const QString &value, int width)
{
    return QStringLiteral("%1 has %2 characters, the file keeps %3")
        .arg(what)
        .arg(value.size())
        .arg(width);
}

// The first character of the value the file cannot hold, named for the operator; empty when
// there is none.
QString UnwritableCharacter(const QString &value)
{
    // Tests single UTF-16 units and stops at the first one refused. A non-printing one is named by
    // its code, so a refused 7 gives "the character U+0007".
    for (const QChar character : value)
        if (!IsFileTextCharacter(character))
            return character.isPrint()
                       ? QStringLiteral("\"%1\"").arg(character)
                       : QStringLiteral("the character U+") +
                             QString::number(character.unicode(), 16)
                                 .toUpper()
                                 .rightJustified(4, QLatin1Char('0'));
    return QString();
}

QString Unwritable(const QString &what, const QString &character)
{
    return QStringLiteral("%1 holds %2, which the file cannot keep").arg(what, character);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Coordinate frame

QPoint StageToLoggerCoords(QPoint origin, QPoint stage)
{
    // The axes swap and one is reversed: with origin (1000,2000), stage (1100,1950) becomes logger
    // (50,100).
    return {Delphi::Sub(origin.y(), stage.y()), Delphi::Sub(stage.x(), origin.x())};
}

// Exact inverse of StageToLoggerCoords: logger (50,100) about origin (1000,2000) gives stage
// (1100,1950) again. Change the two together.
QPoint LoggerToStageCoords(QPoint origin, QPoint logger)
{
    return {Delphi::Add(origin.x(), logger.y()), Delphi::Sub(origin.y(), logger.x())};
}

bool LoggerCellToInt(const QString &cell, qint32 &value)
{
    return Delphi::TryStrToInt(TrimmedText(cell), value);
}

// Keeps each point at the same stage position while the origin moves. From (1000,2000) to
// (1100,2050) the shifts are 50 and -100, so logger (50,100) becomes (100,0).
void ConvertToNewOrigin(QList<TLoggedPoint> &points, QPoint oldOrigin, QPoint newOrigin)
{
    // Logger x follows the origin's stage y, logger y the origin's stage x (the other way).
    const qint32 xShift = Delphi::Sub(newOrigin.y(), oldOrigin.y());
    const qint32 yShift = Delphi::Sub(oldOrigin.x(), newOrigin.x());
    // Work goes on in a copy, so an exception part way leaves the caller's list unchanged.
    QList<TLoggedPoint> converted = points;
    for (TLoggedPoint &point : converted) {
        qint32 value = 0;
        // x and y are handled separately, and a cell that is not an integer keeps its text.
        if (LoggerCellToInt(point.x, value))
            point.x = QString::number(Delphi::Add(value, xShift));
        if (LoggerCellToInt(point.y, value))
            point.y = QString::number(Delphi::Add(value, yShift));
    }
    points = converted;
}

// ---------------------------------------------------------------------------------------------
// Header line

QString PointLoggerHeader(const QString &sampleName, QPoint origin, const QString &dateTime)
{
    return sampleName + QStringLiteral(" (%1,%2) ").arg(origin.x()).arg(origin.y()) + dateTime;
}

QString PointLoggerHeaderNow(const QString &sampleName, QPoint origin)
{
    return PointLoggerHeader(
        sampleName, origin,
        SystemInfo::FileDateTimeText(QDateTime::currentDateTime(), CurrentFormatSettings()));
}

// An empty list means the header was read in full. When there are messages, header may be partly
// filled, since fields are stored as they are found.
QStringList ParsePointLoggerHeader(const QString &line, TPointLoggerHeader &header)
{
    QStringList errors;
    try {
        // Positions count from 1; 0 means "not found".
        const int p = int(line.indexOf(QLatin1Char('('))) + 1;
        const int q = int(line.indexOf(QLatin1Char(')'))) + 1;
        // At least one name character and the space must stand before the bracket, so the bracket
        // is at position 3 or later.
        if (p < 3)
            errors << QStringLiteral("Could not find a file name before coordinates in header: ") +
                          line;
        // The shortest content is three characters, as in "(1,2)". This also catches a missing
        // closing bracket (q is 0) and one that comes before the opening bracket.
        if (q < p + 4)
            errors << QStringLiteral("Not enough characters between brackets in header: ") + line;
        if (!errors.isEmpty())
            return errors;

        // The name is followed by one space before the bracket.
        header.sampleName = line.left(p - 2);
        // A name that is too long is reported but still kept, and the coordinates are still read.
        if (header.sampleName.size() > 9)
            errors << QStringLiteral("File name is too long (> 9 characters): ") + line;
        // For "S1 (100,-20) ..." p is 4 and q is 12, so seven characters from index 4 give
        // "100,-20"; the comma is then at c = 4, leaving "100" and "-20".
        const QString inside = line.mid(p, q - p - 1);
        const int c = int(inside.indexOf(QLatin1Char(','))) + 1;
        // Covers both no comma (0) and a comma with nothing before it (1).
        if (c < 2) {
            errors << QStringLiteral(
                          "Could not find an x-coordinate before comma in coordinates string: ") +
                          inside;
            return errors;
        }
        const QString xText = inside.left(c - 1);
        if (!Delphi::TryStrToInt(xText, header.xOrigin))
            errors << QStringLiteral("x- coordinate is not an integer: ") + xText;
        const QString yText = inside.mid(c);
        if (!Delphi::TryStrToInt(yText, header.yOrigin))
            errors << QStringLiteral("y- coordinate is not an integer: ") + yText;
    } catch (const std::exception &error) {
        errors << QStringLiteral("Checking Point Logger Header: ") + ErrorText(error);
    }
    return errors;
}

// ---------------------------------------------------------------------------------------------
// Point lines

QString PointLoggerRecord(const TLoggedPoint &point)
{
    // The order of the calls is the column layout, as each field is padded from wherever the line
    // ends so far.
    QString line;
    AppendField(line, point.name, nameEnd);
    AppendField(line, point.x, xEnd);
    AppendField(line, point.y, yEnd);
    for (const int end : zeroFieldEnds)
        AppendField(line, zeroField, end);
    AppendField(line, point.description, descriptionEnd);
    // Follows the description's padding, so it stands in column 80 when every field fits.
    line += zeroField;
    return line;
}

// Fields are read by column, and one the line is too short for stays empty. Name and description
// are trimmed at both ends, while x and y keep leading blanks, which LoggerCellToInt removes
// later.
TLoggedPoint ReadPointLoggerRecord(const QString &line)
{
    TLoggedPoint point;
    if (line.size() > sampleNameReadWidth - 1)
        point.name = TrimmedText(ReadColumns(line, 1, sampleNameReadWidth));
    if (line.size() > xStart - 1)
        point.x = ReadColumns(line, xStart, loggerXReadWidth);
    if (line.size() > yStart - 1)
        point.y = ReadColumns(line, yStart, loggerYReadWidth);
    if (line.size() >= descriptionLineLength)
        point.description =
            TrimmedText(ReadColumns(line, descriptionStart, descriptionReadWidth));
    return point;
}

// Measures against the reading widths, since anything longer would not come back whole from
// ReadPointLoggerRecord. All problems are collected, not just the first.
QStringList PointLoggerFitProblems(const TLoggedPoint &point)
{
    QStringList problems;
    if (point.name.size() > sampleNameReadWidth)
        problems << TooLong(QStringLiteral("the sample name"), point.name, sampleNameReadWidth);
    if (point.x.size() > loggerXReadWidth)
        problems << TooLong(QStringLiteral("x"), point.x, loggerXReadWidth);
    if (point.y.size() > loggerYReadWidth)
        problems << TooLong(QStringLiteral("y"), point.y, loggerYReadWidth);
    if (point.description.size() > descriptionReadWidth)
        problems << TooLong(QStringLiteral("the comment"), point.description, descriptionReadWidth);
    const QString character = UnwritableCharacter(point.description);
    if (!character.isEmpty())
        problems << Unwritable(QStringLiteral("the comment"), character);
    return problems;
}

QStringList PointLoggerNarrowReadings(const TLoggedPoint &point)
{
    QStringList readings;
    // These are kept apart from the fit problems: the value fits the file, but a reader taking
    // fewer characters would get only its leading digits.
    for (const auto &[what, value] : {std::pair{QStringLiteral("x"), point.x},
                                      std::pair{QStringLiteral("y"), point.y}}) {
        const QString trimmed = TrimmedText(value);
        if (trimmed.size() > instrumentCoordinateWidth)
            readings << QStringLiteral("%1 \"%2\" would read as \"%3\"")
                            .arg(what, trimmed, trimmed.left(instrumentCoordinateWidth));
    }
    return readings;
}

// ---------------------------------------------------------------------------------------------
// The file

TPointLoggerContent ReadPointLoggerFile(const QString &path)
{
    // Checked before reading, so a file over the limit is refused without its lines being loaded.
    FileLimits::RefuseFileOverLines(path, FileLimits::pointLoggerLines,
                                    QStringLiteral("any point-logger file holds"));
    QStringList lines;
    QString error;
    if (!ReadTextLines(path, lines, &error))
        throw EInOutError(error);
    TPointLoggerContent content;
    // An empty file gives an empty header and no points. Taking the header out leaves only point
    // lines for the loop, where a blank line becomes a point with empty fields.
    if (!lines.isEmpty())
        content.headerLine = lines.takeFirst();
    for (const QString &line : lines)
        content.points << ReadPointLoggerRecord(line);
    return content;
}

QStringList PointLoggerFileLines(const QString &headerLine, const QList<TLoggedPoint> &points)
{
    QStringList lines{headerLine};
    for (const TLoggedPoint &point : points)
        lines << PointLoggerRecord(point);
    return lines;
}

void WritePointLoggerFile(const QString &path, const QString &headerLine,
                          const QList<TLoggedPoint> &points)
{
    QString error;
    // A failed write reaches the caller as an exception carrying the writer's message.
    if (!WriteTextFileAtomically(path, PointLoggerFileLines(headerLine, points), &error))
        throw EKorvelError(error);
}

// ---------------------------------------------------------------------------------------------
// Sample name

QStringList SampleNameProblems(const QString &name)
{
    QStringList problems;
    // Length is judged on the trimmed name, but the loop below checks the name as given, so a
    // trailing space is still reported. An empty name yields no problems.
    if (TrimmedText(name).size() > 9)
        problems << QStringLiteral("Too long - must be no more than 9 characters");
    for (int i = 0; i < name.size(); ++i) {
        const QChar character = name.at(i);
        const char16_t code = character.unicode();
        const QString position = QString::number(i + 1);
        // The tests run in rising code order, so a space is reported here by position and not as a
        // quoted character by the next branch.
        if (code <= 32)
            problems << QStringLiteral("Illegal (non-printable) character in file name (at "
                                       "character ") +
                            position + QLatin1Char(')');
        else if (code <= 46)
            problems << QStringLiteral("Illegal character (not valid in a UNIX file name) in "
                                       "file name (\"") +
                            character + QStringLiteral("\")");
        else if (code > 127)
            problems << QStringLiteral("Illegal (extended character set) character in file name "
                                       "(at character ") +
                            position + QLatin1Char(')');
    }
    return problems;
}

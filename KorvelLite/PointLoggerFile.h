#pragma once
// The point-logger file and its coordinate frame.
//
// The file is a fixed-column text file written for another instrument. Its first line names
// the sample and the origin the points are measured from: "name (x0,y0) date time". Every
// further line is one logged point: the sample name, the point's two logger coordinates, four
// "0" fields the instrument expects, the description and a closing "0", each field filled with
// spaces up to its last column. Filling only ever adds spaces, so a value longer than its field
// pushes the later ones to the right.
//
// The logger's frame is a quarter turn against the stage's axes: for a stage position (X, Y)
// and the origin (x0, y0), logger x = y0 - Y and logger y = X - x0.

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// One row of the logged points, as the texts the table holds.
struct TLoggedPoint
{
    QString name;
    QString x;
    QString y;
    QString description;

    bool operator==(const TLoggedPoint &other) const
    {
        return name == other.name && x == other.x && y == other.y &&
               description == other.description;
    }
};

// --- Coordinate frame (32-bit arithmetic; an overflow raises EKorvelError) ---

QPoint StageToLoggerCoords(QPoint origin, QPoint stage);
QPoint LoggerToStageCoords(QPoint origin, QPoint logger);

// A cell as a whole number, blanks around it allowed: how every cell that moves the stage or
// is converted is read.
bool LoggerCellToInt(const QString &cell, qint32 &value);

// Re-expresses every point measured from oldOrigin as measured from newOrigin, so that each
// still stands for the same stage position. Cells that are not whole numbers stay as they are.
// An overflow raises EKorvelError and leaves every point untouched.
void ConvertToNewOrigin(QList<TLoggedPoint> &points, QPoint oldOrigin, QPoint newOrigin);

// --- Header line ---

// "name (x0,y0) " and the moment in the short date and long time formats.
QString PointLoggerHeader(const QString &sampleName, QPoint origin, const QString &dateTime);
QString PointLoggerHeaderNow(const QString &sampleName, QPoint origin);

// What a header line gave. A value the line does not give keeps what it held before.
struct TPointLoggerHeader
{
    QString sampleName;
    qint32 xOrigin = 0;
    qint32 yOrigin = 0;
};

// Reads the header line into header; the problems found, one text each.
QStringList ParsePointLoggerHeader(const QString &line, TPointLoggerHeader &header);

// --- Point lines ---

// How wide the program reads each value back: the sample name from columns 1-9 and the
// description from 56-76, as the other instrument reads them, and each coordinate from its
// whole field (13-20 and 21-32). A value longer than this does not come back as it went in.
constexpr int sampleNameReadWidth = 9;
constexpr int loggerXReadWidth = 8;
constexpr int loggerYReadWidth = 12;
constexpr int descriptionReadWidth = 21;

QString PointLoggerRecord(const TLoggedPoint &point);
// The point a line stands for. Each value is the text of its columns trimmed of blanks, so that
// every trimmed value that fits its columns reads back exactly as written.
TLoggedPoint ReadPointLoggerRecord(const QString &line);

// One text for each value of the point that would not read back as it stands: too long for
// its columns, or with a character the file's code page cannot hold.
QStringList PointLoggerFitProblems(const TLoggedPoint &point);

// How many columns of each coordinate the other instrument reads (13-17 and 21-25).
constexpr int instrumentCoordinateWidth = 5;
// One text for each coordinate wider than the other instrument reads, with what it would see.
QStringList PointLoggerNarrowReadings(const TLoggedPoint &point);

// --- The file ---

struct TPointLoggerContent
{
    QString headerLine;
    QList<TLoggedPoint> points;
};

// The header line (empty for an empty file) and a point for every further line. A file that
// cannot be read raises EInOutError.
TPointLoggerContent ReadPointLoggerFile(const QString &path);
QStringList PointLoggerFileLines(const QString &headerLine, const QList<TLoggedPoint> &points);
// Replaces the file whole; a failure raises EKorvelError with the reason and leaves the file
// as it was.
void WritePointLoggerFile(const QString &path, const QString &headerLine,
                          const QList<TLoggedPoint> &points);

// --- Sample name ---

// The problems of a sample name, which the other instrument takes as a UNIX file name of at
// most 9 characters: none for a good name.
QStringList SampleNameProblems(const QString &name);

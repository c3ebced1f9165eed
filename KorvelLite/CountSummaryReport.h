#pragma once
// The one-page printed summary of a point count: the slide and its area of interest, the step
// sizes, the points counted, the table of shares with their intervals, the composition chart,
// the two files' names and the date.

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>

class CKLState;
class QFontMetrics;
class TMicroscopeSlide;
struct TCountSummary;

struct TCountReportSource
{
    const TCountSummary *summary = nullptr;
    const TMicroscopeSlide *slide = nullptr; // may be null
    QString itemisedFile;
    QString cumulativeFile;
    QDateTime made;
    // Who counted what, from the count's description; none when the pair has none.
    QStringList identityLines;
};

// The report's lines of text above the table, as they are printed.
QStringList CountReportHeading(const TCountReportSource &source);
// Writes the PDF; false with error set when the file cannot be written.
bool WriteCountReportPdf(const QString &path, const TCountReportSource &source, QString *error);

// The table's column headings, in order.
QStringList CountReportColumnHeadings();

// Where each column of the table begins (from the table's left edge) and how wide its text
// may run; the columns are separated by a gap, so no text reaches the next column.
struct TReportColumns
{
    QList<int> left;
    QList<int> textWidth;
};
TReportColumns LayOutReportColumns(const QStringList &headings, const QList<QStringList> &rows,
                                   const QFontMetrics &headingMetrics,
                                   const QFontMetrics &cellMetrics, int width);

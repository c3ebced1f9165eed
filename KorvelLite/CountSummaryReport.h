#pragma once
// The one-page printed summary of a point count: the slide and its area of interest, the step
// sizes, the points counted, the table of shares with their intervals, the composition chart,
// the two files' names and the date.

#include <QDateTime>
#include <QString>

class CKLState;
class TMicroscopeSlide;
struct TCountSummary;

struct TCountReportSource
{
    const TCountSummary *summary = nullptr;
    const TMicroscopeSlide *slide = nullptr; // may be null
    QString itemisedFile;
    QString cumulativeFile;
    QDateTime made;
};

// The report's lines of text above the table, as they are printed.
QStringList CountReportHeading(const TCountReportSource &source);
// Writes the PDF; false with error set when the file cannot be written.
bool WriteCountReportPdf(const QString &path, const TCountReportSource &source, QString *error);

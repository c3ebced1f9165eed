#include "CountSummaryReport.h"

#include "CountStatistics.h"
#include "MicroscopeSlide.h"
#include "ShareChart.h"
#include "TextFile.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString IntervalText(const TCategoryEstimate &e)
{
    return Fixed(e.interval.low, 1) + QStringLiteral(" – ") + Fixed(e.interval.high, 1);
}

} // namespace

QStringList CountReportHeading(const TCountReportSource &source)
{
    const TCountSummary &summary = *source.summary;
    QStringList lines;
    lines << QStringLiteral("Made on ") + source.made.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (const TMicroscopeSlide *slide = source.slide) {
        lines << QStringLiteral("Slide: %1 cm x %2 cm")
                     .arg(Fixed(slide->slideLength, 1), Fixed(slide->slideHeight, 1));
        const TRect &aoi = slide->areaOfInterest;
        lines << QStringLiteral("Area of interest: %1 (left %2, top %3, right %4, bottom %5, "
                                "stage units)")
                     .arg(TMicroscopeSlide::CoverageShapeName(slide->coverageShape))
                     .arg(aoi.Left)
                     .arg(aoi.Top)
                     .arg(aoi.Right)
                     .arg(aoi.Bottom);
        lines << QStringLiteral("Step sizes: x %1 microns, y %2 microns")
                     .arg(Fixed(slide->xStepMicrons, 1), Fixed(slide->yStepMicrons, 1));
    }
    QString counted = QStringLiteral("Points counted: %1").arg(summary.total);
    for (const TUncountedCategory &u : summary.apart)
        counted += QStringLiteral("; %1 %2 (%3) not counted").arg(u.count).arg(u.key, u.reason);
    lines << counted;
    lines << QStringLiteral("Precision aimed at: ±%1 % at 95 %; points needed at the present "
                            "shares: %2")
                 .arg(Fixed(summary.precisionPercent, 1))
                 .arg(summary.pointsNeeded);
    lines << QStringLiteral("Itemised file: ") + source.itemisedFile;
    lines << QStringLiteral("Cumulative file: ") + source.cumulativeFile;
    return lines;
}

namespace {
bool PaintCountReport(QIODevice &device, const TCountReportSource &source);
} // namespace

// The page is made in memory and the file replaced in one step, as the program replaces its
// other files: a failure leaves an earlier summary of that name as it was.
bool WriteCountReportPdf(const QString &path, const TCountReportSource &source, QString *error)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    if (!PaintCountReport(pdf, source)) {
        if (error)
            *error = QStringLiteral("the PDF could not be made");
        return false;
    }
    pdf.close();
    return WriteBytesAtomically(path, pdf.data(), error);
}

namespace {
bool PaintCountReport(QIODevice &device, const TCountReportSource &source)
{
    QPdfWriter writer(&device);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("KorvelLite point count summary"));
    writer.setCreator(QStringLiteral("KorvelLite"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRect page = painter.viewport().adjusted(150, 150, -150, -150);
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    painter.setFont(font);
    const int line = QFontMetrics(font, &writer).height();
    int y = page.top();

    QFont title = font;
    title.setPointSize(16);
    title.setBold(true);
    painter.setFont(title);
    const int titleHeight = QFontMetrics(title, &writer).height();
    painter.drawText(QRect(page.left(), y, page.width(), titleHeight), Qt::AlignLeft,
                     QStringLiteral("Point count summary"));
    y += titleHeight + line / 2;
    painter.setFont(font);
    for (const QString &text : CountReportHeading(source)) {
        painter.drawText(QRect(page.left(), y, page.width(), line), Qt::AlignLeft, text);
        y += line;
    }
    y += line;

    // The table: one row per counted category.
    const QStringList headings{QStringLiteral("Key"), QStringLiteral("Count"),
                               QStringLiteral("Share %"), QStringLiteral("95 % interval %"),
                               QStringLiteral("2σ %"), QStringLiteral("Points needed")};
    const int column = page.width() / int(headings.size());
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    for (int c = 0; c < headings.size(); ++c)
        painter.drawText(QRect(page.left() + c * column, y, column, line), Qt::AlignLeft,
                         headings[c]);
    y += line;
    painter.drawLine(page.left(), y, page.right(), y);
    painter.setFont(font);
    const TCountSummary &summary = *source.summary;
    for (const TCategoryEstimate &e : summary.counted) {
        const QStringList cells{e.key,          QString::number(e.count), Fixed(e.share, 1),
                                IntervalText(e), Fixed(e.twoSigma, 1),  QString::number(e.pointsNeeded)};
        for (int c = 0; c < cells.size(); ++c)
            painter.drawText(QRect(page.left() + c * column, y, column, line), Qt::AlignLeft,
                             cells[c]);
        y += line;
    }
    y += line;

    const int chartHeight = std::min(page.bottom() - y, page.height() / 3);
    if (chartHeight > 4 * line)
        PaintShareChart(painter, QRect(page.left(), y, page.width(), chartHeight), summary);
    return painter.end();
}
} // namespace

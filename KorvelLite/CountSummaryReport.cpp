/*
 * Builds a printed A4 summary of a point count as a PDF. WriteCountReportPdf has PaintCountReport
 * draw into a memory buffer, then passes the finished bytes on to be written. The painter carries
 * one y coordinate down the page, through the title, the heading lines, the table and the share
 * chart, so each block begins where the one before it ended. LayOutReportColumns measures the
 * texts first, and its columns place both the headings and the cells. The source's summary is used
 * without a null test and must be set; its slide may be null.
 */
#include "CountSummaryReport.h"

#include "CountStatistics.h"
#include "MicroscopeSlide.h"
#include "SteppingStage.h"
#include "ShareChart.h"
#include "TextFile.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdlib>

namespace {

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Both ends are rounded to one decimal on their own: 10.24 and 14.86 give "10.2 – 14.9".
QString IntervalText(const TCategoryEstimate &e)
{
    return Fixed(e.interval.low, 1) + QStringLiteral(" – ") + Fixed(e.interval.high, 1);
}

// The steps the pattern was laid down with, whichever way they were set: the builder's own,
// in stage units, converted by the stage. A single line has no step across it.
QString StepSizesLine(const TMicroscopeSlide &slide)
{
    const TSteppingStage *stage = slide.steppingStage;
    // std::abs drops the sign, so a step in the negative direction still prints as a positive
    // size. Without a stage there is nothing to convert with, and the slide's own micron values
    // are printed.
    const double x = stage ? stage->IntrinsicUnitsToMicronsX(std::abs(slide.stepX))
                           : slide.xStepMicrons;
    if (slide.coverageShape == csSingleLine)
        return QStringLiteral("Step size: x %1 microns (a single line)").arg(Fixed(x, 1));
    const double y = stage ? stage->IntrinsicUnitsToMicronsY(std::abs(slide.stepY))
                           : slide.yStepMicrons;
    return QStringLiteral("Step sizes: x %1 microns, y %2 microns").arg(Fixed(x, 1), Fixed(y, 1));
}

} // namespace

QStringList CountReportHeading(const TCountReportSource &source)
{
    const TCountSummary &summary = *source.summary;
    QStringList lines;
    lines << QStringLiteral("Made on ") + source.made.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    lines << source.identityLines;
    // Without a slide its size, area and step lines are left out and the count lines follow
    // directly.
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
        lines << StepSizesLine(*slide);
    }
    QString counted = QStringLiteral("Points counted: %1").arg(summary.total);
    // Every category kept apart is added to the same line, as in "Points counted: 300; 12 x
    // (skipped) not counted". Key and reason go into one arg() call, so a key holding a place
    // marker such as "%3" is not itself filled in.
    for (const TUncountedCategory &u : summary.apart)
        counted += QStringLiteral("; %1 %2 (%3) not counted").arg(u.count).arg(u.key, u.reason);
    lines << counted;
    // The bare percent signs stand before a space or a semicolon, so arg() finds only %1 and %2 to
    // fill.
    lines << QStringLiteral("Precision aimed at: ±%1 % at 95 %; points needed at the present "
                            "shares: %2")
                 .arg(Fixed(summary.precisionPercent, 1))
                 .arg(summary.pointsNeeded);
    lines << QStringLiteral("Itemised file: ") + source.itemisedFile;
    lines << QStringLiteral("Cumulative file: ") + source.cumulativeFile;
    return lines;
}

QStringList CountReportColumnHeadings()
{
    return {QStringLiteral("Key"),  QStringLiteral("Count"), QStringLiteral("Share %"),
            QStringLiteral("95 % interval %"), QStringLiteral("2σ %"),
            QStringLiteral("Points needed")};
}

namespace {

// The least width a heading can be broken to, since lines break only between words; a text without
// words gives 0.
int WidestWord(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

} // namespace

// Each column as wide as its widest cell and its heading on one line when the page has room
// for all of them; otherwise the headings break between words. What room is left over is
// shared out evenly, so the table still spans the page.
TReportColumns LayOutReportColumns(const QStringList &headings, const QList<QStringList> &rows,
                                   const QFontMetrics &headingMetrics,
                                   const QFontMetrics &cellMetrics, int width)
{
    const int n = int(headings.size());
    const int gap = cellMetrics.horizontalAdvance(QStringLiteral("MM"));
    // Only columns with a heading are measured. A short row adds nothing to the columns it lacks,
    // and cells beyond the last heading are ignored.
    QList<int> cells(n, 0);
    for (const QStringList &row : rows) {
        for (int c = 0; c < n && c < row.size(); ++c)
            cells[c] = std::max(cells[c], cellMetrics.horizontalAdvance(row[c]));
    }
    auto needs = [&](bool wrapHeadings) {
        QList<int> need(n, 0);
        for (int c = 0; c < n; ++c) {
            const int heading = wrapHeadings ? WidestWord(headingMetrics, headings[c])
                                             : headingMetrics.horizontalAdvance(headings[c]);
            need[c] = std::max(cells[c], heading);
        }
        return need;
    };
    // A gap is counted after the last column too, just as the loop below steps left by one for
    // each column.
    auto total = [&](const QList<int> &need) {
        int sum = 0;
        for (int w : need)
            sum += w + gap;
        return sum;
    };
    QList<int> need = needs(false);
    if (total(need) > width)
        need = needs(true);
    // With needs of 100 and 60, a gap of 20 and a width of 260, the total is 200 and each column
    // gets 30 more: they begin at 0 and 150, with text widths of 130 and 90. The inner max gives
    // no spare room when even the broken headings are too wide; the other avoids dividing by zero
    // when there are no headings.
    const int spare = std::max(0, width - total(need)) / std::max(1, n);
    TReportColumns columns;
    int left = 0;
    for (int c = 0; c < n; ++c) {
        columns.left << left;
        columns.textWidth << need[c] + spare;
        left += need[c] + spare + gap;
    }
    return columns;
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
    // The painter and writer are gone by now, so the buffer holds the whole document.
    pdf.close();
    return WriteBytesAtomically(path, pdf.data(), error);
}

namespace {
bool PaintCountReport(QIODevice &device, const TCountReportSource &source)
{
    QPdfWriter writer(&device);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Set before painting begins, because the viewport and all font metrics below are in units of
    // this resolution.
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("KorvelLite point count summary"));
    writer.setCreator(QStringLiteral("KorvelLite"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // At 300 dots per inch, 150 units keep the contents a further half inch inside the writer's
    // own margins.
    const QRect page = painter.viewport().adjusted(150, 150, -150, -150);
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    painter.setFont(font);
    // Measured for the writer and not the screen: 10 points are about 42 units here, and screen
    // metrics would set the lines far too close.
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
    const TCountSummary &summary = *source.summary;
    QList<QStringList> rows;
    // The cells must stand in the order of CountReportColumnHeadings, as nothing but position ties
    // them to their headings.
    for (const TCategoryEstimate &e : summary.counted)
        rows << QStringList{e.key,          QString::number(e.count), Fixed(e.share, 1),
                            IntervalText(e), Fixed(e.twoSigma, 1),  QString::number(e.pointsNeeded)};
    const QStringList headings = CountReportColumnHeadings();
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold, &writer);
    const QFontMetrics plainMetrics(font, &writer);
    const TReportColumns columns =
        LayOutReportColumns(headings, rows, boldMetrics, plainMetrics, page.width());
    painter.setFont(bold);
    int headingHeight = line;
    for (int c = 0; c < headings.size(); ++c) {
        // Three lines are only the room a broken heading may take; headingHeight finds the height
        // really used, so the rule is drawn just below the tallest heading.
        const QRect cell(page.left() + columns.left[c], y, columns.textWidth[c], 3 * line);
        painter.drawText(cell, Qt::AlignLeft | Qt::TextWordWrap, headings[c]);
        headingHeight = std::max(
            headingHeight,
            boldMetrics.boundingRect(cell, Qt::AlignLeft | Qt::TextWordWrap, headings[c]).height());
    }
    y += headingHeight;
    painter.drawLine(page.left(), y, page.right(), y);
    painter.setFont(font);
    for (const QStringList &cells : rows) {
        // The layout holds one column per heading, so a cell added to the rows needs a heading
        // too, or this index runs past the end.
        for (int c = 0; c < cells.size(); ++c)
            painter.drawText(QRect(page.left() + columns.left[c], y, columns.textWidth[c], line),
                             Qt::AlignLeft, cells[c]);
        y += line;
    }
    y += line;

    // The chart takes what is left below the table, but at most a third of the page. At four lines
    // or less it is dropped, which also covers a negative height after a long table.
    const int chartHeight = std::min(page.bottom() - y, page.height() / 3);
    if (chartHeight > 4 * line)
        PaintShareChart(painter, QRect(page.left(), y, page.width(), chartHeight), summary);
    return painter.end();
}
} // namespace

/*
 * Draws a count's category shares as bars with interval whiskers, into the rectangle and painter
 * the caller gives. The scale's top is worked out first from the interval ends, and one
 * percent-to-pixel mapping then places grid lines, bars and whiskers, so they agree with each
 * other. The painter's state is saved at the start and restored on both ways out.
 */
#include "ShareChart.h"

#include "CountStatistics.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QColor barColour(0x4f, 0x81, 0xbd);
const QColor whiskerColour(0x1f, 0x2d, 0x3d);
const QColor gridColour(0xd0, 0xd0, 0xd0);
} // namespace

// The result stays between 10 and 100: a highest interval end of 41.2 gives 50, and a summary
// without categories gives 10, so the painting can divide by it.
double ShareChartScaleTop(const TCountSummary &summary)
{
    double top = 10.0;
    for (const TCategoryEstimate &e : summary.counted)
        top = std::max(top, e.interval.high);
    return std::min(100.0, std::ceil(top / 10.0) * 10.0);
}

void PaintShareChart(QPainter &painter, const QRect &area, const TCountSummary &summary)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(painter.font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("100 %")) + 6;
    const int lineHeight = metrics.height();
    const QRect plot(area.left() + labelWidth, area.top() + lineHeight / 2,
                     std::max(1, area.width() - labelWidth - 4),
                     std::max(1, area.height() - 2 * lineHeight - 2));
    const double top = ShareChartScaleTop(summary);
    // Screen y grows downwards, so heights are taken off the plot's bottom: with a top of 50 and a
    // plot 200 pixels high, 25 % lies 100 pixels above it.
    auto yOf = [&](double percent) {
        return plot.bottom() - int(std::lround(percent / top * plot.height()));
    };

    // The scale: a line every 10 % (every 20 % on a tall scale), labelled on the left.
    const double step = top > 50 ? 20.0 : 10.0;
    for (double percent = 0; percent <= top + 1e-9; percent += step) {
        const int y = yOf(percent);
        painter.setPen(gridColour);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(area.left(), y - lineHeight / 2, labelWidth - 4, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(int(percent)) + QStringLiteral(" %"));
    }
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    // Leaving here when there are no categories also keeps n above zero for the slot width.
    if (summary.counted.isEmpty() || summary.total == 0) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("No points counted yet"));
        painter.restore();
        return;
    }

    const int n = int(summary.counted.size());
    const double slot = double(plot.width()) / n;
    const int barWidth = std::max(2, int(slot * 0.6));
    for (int i = 0; i < n; ++i) {
        const TCategoryEstimate &e = summary.counted[i];
        const int centre = plot.left() + int(slot * (i + 0.5));
        const int y = yOf(e.share);
        // The extra pixel makes the bar cover the base line's row, so a share of 0 still shows as
        // one row.
        painter.fillRect(QRect(centre - barWidth / 2, y, barWidth, plot.bottom() - y + 1),
                         barColour);
        // The interval: a vertical line between its ends, with short caps.
        const int low = yOf(e.interval.low);
        const int high = yOf(e.interval.high);
        const int cap = std::max(2, barWidth / 4);
        painter.setPen(QPen(whiskerColour, 1));
        painter.drawLine(centre, low, centre, high);
        painter.drawLine(centre - cap, low, centre + cap, low);
        painter.drawLine(centre - cap, high, centre + cap, high);
        painter.setPen(Qt::black);
        painter.drawText(QRect(int(centre - slot / 2), plot.bottom() + 2, int(slot), lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop, e.key);
    }
    painter.restore();
}

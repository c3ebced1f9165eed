/*
 * Draws a count's convergence with whatever painter it is given: first the grid and captions, then
 * each series as a pale band with its line on top, then the legend. The vertical scale comes from
 * the data, and all curve points go through two lambdas that share the plot rectangle. A colour
 * depends on the series' place in the list alone, which ties a line to its legend key.
 */
#include "ConvergencePlot.h"

#include "CountConvergence.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {
const QColor gridColour(0xd0, 0xd0, 0xd0);
// Colours told apart also by most colour-blind readers (Okabe and Ito).
const QColor seriesColours[] = {QColor(0x00, 0x72, 0xb2), QColor(0xe6, 0x9f, 0x00),
                                QColor(0x00, 0x9e, 0x73), QColor(0xd5, 0x5e, 0x00),
                                QColor(0xcc, 0x79, 0xa7), QColor(0x56, 0xb4, 0xe9),
                                QColor(0x66, 0x66, 0x66), QColor(0xf0, 0xe4, 0x42)};

// Rounds up to a full ten after adding 5 points of headroom: a highest last limit of 42.3 gives
// 47.3 and so 50, while 97 would give 110 and is held at 100. The starting value of 10 makes 20
// the lowest result, so the division by the scale in PaintConvergencePlot never meets zero.
double ScaleTop(const TCountConvergence &convergence)
{
    // The bands of the first few points reach far; the scale follows the shares' last
    // intervals, with room for the band's start cut off at the top.
    double top = 10.0;
    for (const TConvergenceSeries &series : convergence.series) {
        if (!series.points.isEmpty())
            top = std::max(top, series.points.last().high);
    }
    return std::min(100.0, std::ceil((top + 5.0) / 10.0) * 10.0);
}
} // namespace

QColor ConvergenceColour(int index)
{
    const int n = int(sizeof seriesColours / sizeof seriesColours[0]);
    // The second remainder brings negative indexes into range: with 8 colours, -1 becomes 7. Index
    // 8 starts over at colour 0.
    return seriesColours[((index % n) + n) % n];
}

void PaintConvergencePlot(QPainter &painter, const QRect &area,
                          const TCountConvergence &convergence)
{
    painter.save();
    const QFontMetrics metrics(painter.font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("100 %")) + 6;
    const int line = metrics.height();
    const int legendWidth = metrics.horizontalAdvance(QStringLiteral("MM")) + line;
    // The height left out holds half a line above for the topmost label and two caption lines
    // below. The lower bound of 1 keeps the rectangle valid when the area is smaller than its
    // texts.
    const QRect plot(area.left() + labelWidth, area.top() + line / 2,
                     std::max(1, area.width() - labelWidth - legendWidth - 4),
                     std::max(1, area.height() - 3 * line));
    const double top = ScaleTop(convergence);
    const double right = double(std::max<qint64>(1, convergence.counted));
    // Values above the scale are pinned to the upper edge. With a top of 50, 25 % lies half the
    // plot's height above the bottom.
    auto yOf = [&](double percent) {
        return plot.bottom() - std::clamp(percent / top, 0.0, 1.0) * plot.height();
    };
    auto xOf = [&](qint64 n) { return plot.left() + double(n) / right * plot.width(); };

    const double step = top > 50 ? 20.0 : 10.0;
    // The small allowance keeps the topmost grid line if adding up the steps leaves a rounding
    // error.
    for (double percent = 0; percent <= top + 1e-9; percent += step) {
        const int y = int(std::lround(yOf(percent)));
        painter.setPen(gridColour);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(area.left(), y - line / 2, labelWidth - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(int(percent)) + QStringLiteral(" %"));
    }
    // The loop leaves the pen black, and the axis and captions rely on that.
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width() / 2, line),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("0"));
    painter.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), line),
                     Qt::AlignRight | Qt::AlignTop, QString::number(convergence.counted));
    painter.drawText(QRect(plot.left(), plot.bottom() + 2 + line, plot.width(), line),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Points counted"));
    // An empty count keeps its grid and captions but gets no legend; the painter's state must be
    // restored on this way out too.
    if (convergence.counted == 0) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("No points counted yet"));
        painter.restore();
        return;
    }

    // The last point falls at left plus width, one pixel past QRect's right edge, hence the extra
    // pixel.
    painter.setClipRect(plot.adjusted(0, 0, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int s = 0; s < convergence.series.size(); ++s) {
        const TConvergenceSeries &series = convergence.series[s];
        // Skipping by continue keeps s in step with the list, so later series keep their colours.
        if (series.points.isEmpty())
            continue;
        QPolygonF band;
        QPolygonF share;
        for (const TConvergencePoint &p : series.points) {
            band << QPointF(xOf(p.counted), yOf(p.high));
            share << QPointF(xOf(p.counted), yOf(p.share));
        }
        // The lower edge runs backwards to close the outline: high 1, 2, 3, then low 3, 2, 1. In
        // forward order the polygon would cross itself.
        for (auto p = series.points.crbegin(); p != series.points.crend(); ++p)
            band << QPointF(xOf(p->counted), yOf(p->low));
        QColor pale = ConvergenceColour(s);
        pale.setAlpha(48);
        painter.setPen(Qt::NoPen);
        painter.setBrush(pale);
        painter.drawPolygon(band);
        painter.setPen(QPen(ConvergenceColour(s), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(share);
    }
    // The legend lies outside the plot, so the clip has to go first.
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The legend: each key in its colour, beside the plot.
    for (int s = 0; s < convergence.series.size(); ++s) {
        const int y = plot.top() + s * line;
        if (y + line > area.bottom())
            break;
        painter.fillRect(QRect(plot.right() + 6, y + line / 4, line / 2, line / 2),
                         ConvergenceColour(s));
        painter.setPen(Qt::black);
        const QString key = convergence.series[s].key.trimmed().isEmpty()
                                ? QStringLiteral("␣")
                                : convergence.series[s].key;
        painter.drawText(QRect(plot.right() + 6 + line / 2 + 3, y, legendWidth, line),
                         Qt::AlignLeft | Qt::AlignVCenter, key);
    }
    painter.restore();
}

QImage ConvergencePlotImage(const TCountConvergence &convergence, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintConvergencePlot(painter, image.rect().adjusted(6, 6, -6, -6), convergence);
    painter.end();
    return image;
}

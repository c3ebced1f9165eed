#include "CrossHairs.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <utility>

// Cross-hairs as an eyepiece graticule draws them: a dark line with a light edge, seen on the
// bright grains of plane light and the dark ones between crossed polars alike.
void PaintCrossHairs(QPainter &painter, const QRectF &area)
{
    const QPointF centre = area.center();
    for (const auto &[colour, width] : {std::pair{QColor(255, 255, 255, 150), 3.0},
                                        std::pair{QColor(20, 20, 20), 1.0}}) {
        painter.setPen(QPen(colour, width));
        painter.drawLine(QPointF(area.left(), centre.y()), QPointF(area.right(), centre.y()));
        painter.drawLine(QPointF(centre.x(), area.top()), QPointF(centre.x(), area.bottom()));
    }
}

#pragma once
// The cross-hairs drawn over a camera frame, wherever one is shown.

#include <QRectF>

class QPainter;

// Cross-hairs through the centre of area, across the whole of it.
void PaintCrossHairs(QPainter &painter, const QRectF &area);

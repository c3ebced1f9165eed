#pragma once
// The convergence plot of a count: each category's running share against the points counted,
// with its interval as a pale band about the line. Painted with any painter, so the statistics
// window shows it and exports the same picture as a PNG.

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;
struct TCountConvergence;

void PaintConvergencePlot(QPainter &painter, const QRect &area,
                          const TCountConvergence &convergence);
// The plot on a white image of size.
QImage ConvergencePlotImage(const TCountConvergence &convergence, const QSize &size);
// The colour of the series at index (the legend's and the line's).
QColor ConvergenceColour(int index);

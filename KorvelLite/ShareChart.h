#pragma once
// The composition chart of a count: one bar per counted category, its share, and its 95 %
// interval as a whisker. Painted with any painter, so the window and the printed summary show
// the same picture.

#include <QRect>

class QPainter;
struct TCountSummary;

void PaintShareChart(QPainter &painter, const QRect &area, const TCountSummary &summary);
// The top of the chart's scale: the highest interval end, rounded up to a multiple of 10 %.
double ShareChartScaleTop(const TCountSummary &summary);

#pragma once
// A ternary diagram of one triple: the triangle with its poles (first at the top, second at
// the bottom left, third at the bottom right), the fields of the triple's naming rule with
// their numbers and a legend of their names, and any number of counts, each a point with the
// region holding 95 % of its resampled compositions and its sample's name. Drawn in black on
// white only, counts told apart by the shape of their marks and the dashes of their regions,
// so that it reads the same printed in black and white.
//
// The diagram is laid out in its own units (1 unit = 1 pixel of the PNG at scale 1 = 1 point
// of the PDF) and drawn through a canvas, so that the window, the PNG, the PDF (through
// QPainter) and the SVG (written as text, with the poles and each count's point in plain
// coordinates) are the same picture.

#include "ClassificationScheme.h"
#include "CountClassification.h"

#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>
#include <QVector>

class QPainter;

struct TDiagramSample
{
    QString label;
    TClassification result;
};

class TTernaryDiagram
{
public:
    explicit TTernaryDiagram(const TPoleTriple &triple);

    void AddSample(const QString &label, const TClassification &result);
    const QVector<TDiagramSample> &Samples() const { return samples; }
    const TPoleTriple &Triple() const { return triple; }

    // The diagram's extent in its own units (it grows with the legend of the counts).
    QSizeF Size() const;
    // The corners: 0 the top (first pole), 1 the bottom left, 2 the bottom right.
    QPointF Corner(int pole) const;
    // The point of a composition a : b : c of the three poles (any scale; not all 0).
    QPointF Point(double a, double b, double c) const;
    // The outline of the region holding 95 % of the resampled compositions (the nearest to
    // their mean in the metric of their own spread); a line or a point when the count lies on
    // an edge or a corner; empty without resampled compositions.
    QPolygonF ConfidenceRegion(const QVector<TTernaryCounts> &resampled) const;

    // Draws the whole diagram with painter in the diagram's units, on white.
    void Paint(QPainter &painter) const;
    QByteArray Svg() const;
    // Writes the diagram as SVG, PNG (at twice the diagram's size) or PDF, by the file's
    // extension; false with the reason when the extension is none of these or the file cannot
    // be written.
    bool Export(const QString &path, QString &error) const;

    class TCanvas;

private:
    void Draw(TCanvas &canvas) const;
    void DrawFields(TCanvas &canvas) const;
    void DrawSamples(TCanvas &canvas) const;
    double LegendBottom() const;

    TPoleTriple triple;
    QVector<TDiagramSample> samples;
};

// The painting of a diagram scaled to fit area, keeping its shape, centred.
void PaintTernaryDiagramInto(QPainter &painter, const QRectF &area, const TTernaryDiagram &diagram);
// The title a diagram carries ("QFL (Folk 1980)").
QString TernaryDiagramTitle(const TPoleTriple &triple);

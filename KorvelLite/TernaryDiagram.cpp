/*
 * Lays out a triangular plot of three-part compositions and sends every stroke, text and mark
 * through one abstract canvas, which is either a QPainter or a collector of SVG text. Draw sets
 * down the title, the triangle, the fields and the pole names, then the counts on top of them.
 * Each count gets a legend entry and, if it has shares, a region, a mark and a label. Paint and
 * Svg run Draw on their canvas, and Export chooses between them by the file's extension. The
 * height depends on the counts added, so they have to be added before Size is asked for.
 */
#include "TernaryDiagram.h"

#include "RockName.h"
#include "TextFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

// The layout, in the diagram's units.
constexpr double side = 520.0;
// The bottom right corner comes to x = 70 + 520 = 590, which leaves 50 units before the legend.
constexpr double left = 70.0;
constexpr double apexY = 86.0;
constexpr double legendX = 640.0;
constexpr double legendTop = 92.0;
constexpr double fieldLineStep = 17.0;
constexpr double sampleStep = 34.0;
constexpr double width = 1000.0;
// The triangle's base lies at about 86 + 450.3 = 536.3 and the lower pole names 24 below it, so
// 600 holds them even when the legend is short.
constexpr double minimumHeight = 600.0;
constexpr double markerRadius = 5.0;
constexpr int markerShapes = 10;
const double triangleHeight = side * std::sqrt(3.0) / 2.0;

// Writes a number with at most two decimals: 12.50 becomes "12.5". QString::number uses a point
// whatever the locale, as SVG needs.
QString Number(double value)
{
    QString text = QString::number(value, 'f', 2);
    // Two decimals are always there, so the loop stops at the point at the latest and 100.00 keeps
    // the zeros of its whole part.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // -0.001 is first rounded to "-0.00" and then stripped to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The dashes of a count's region, by its number: solid, dashed, dotted, dash-dotted.
QVector<double> RegionDashes(int sample)
{
    static const QVector<QVector<double>> dashes{{}, {6, 3}, {1.5, 2.5}, {8, 3, 1.5, 3}};
    // The patterns repeat after four and the marks after ten, so a pair of mark and dashes comes
    // back only after twenty counts.
    return dashes[sample % dashes.size()];
}

// A mark's outline around its centre; circles are drawn as circles. The first five shapes
// are filled, the next five hollow, so that ten counts are told apart without colour.
struct TMarkerShape
{
    bool circle = false;
    bool filled = true;
    bool cross = false; // two strokes, not an outline
    // Relative to the mark's centre. For a cross the points are read in pairs, one stroke each;
    // for a circle it stays empty.
    QPolygonF outline;
};

// The index alone decides the shape, so a count has the same mark in the legend and in the
// triangle. Sample 7 is hollow, as 7 is not below 5, and 7 % 5 = 2 makes it a triangle; sample 10
// starts again with the filled circle.
TMarkerShape MarkerShape(int sample)
{
    const int shape = sample % markerShapes;
    const double r = markerRadius;
    TMarkerShape m;
    m.filled = shape < 5;
    switch (shape % 5) {
    case 0:
        m.circle = true;
        break;
    case 1:
        m.outline << QPointF(-r, -r) << QPointF(r, -r) << QPointF(r, r) << QPointF(-r, r);
        break;
    case 2:
        // y grows downwards, so the point at -1.2 * r is the upper tip.
        m.outline << QPointF(0, -1.2 * r) << QPointF(1.1 * r, 0.8 * r) << QPointF(-1.1 * r, 0.8 * r);
        break;
    case 3:
        m.outline << QPointF(0, -1.3 * r) << QPointF(1.3 * r, 0) << QPointF(0, 1.3 * r)
                  << QPointF(-1.3 * r, 0);
        break;
    case 4:
        // Filled: a plus; hollow: a cross.
        m.cross = true;
        if (m.filled)
            m.outline << QPointF(-1.2 * r, 0) << QPointF(1.2 * r, 0) << QPointF(0, -1.2 * r)
                      << QPointF(0, 1.2 * r);
        else
            m.outline << QPointF(-r, -r) << QPointF(r, r) << QPointF(r, -r) << QPointF(-r, r);
        break;
    }
    return m;
}

// Builds the hull as a monotone chain: the sorted points are walked from left to right for one
// side and back for the other, and the last corner is dropped as long as the next point does not
// make a strict turn in the one direction. Points exactly on one line come back as its two ends.
QPolygonF ConvexHull(QVector<QPointF> points)
{
    std::sort(points.begin(), points.end(), [](const QPointF &a, const QPointF &b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    // Sorting has put equal points side by side, which std::unique needs. Fewer than three
    // distinct points enclose nothing and are returned as they are, as is an empty set.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return QPolygonF(points);
    // Twice the signed area of the triangle o, a, b: the sign tells which way the path turns, and
    // 0 means the three are in line.
    auto cross = [](const QPointF &o, const QPointF &a, const QPointF &b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    QVector<QPointF> hull(2 * points.size());
    int k = 0;
    for (const QPointF &p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The last point already ends the first chain, so the way back starts one before it; lower
    // keeps the first chain from being taken apart.
    for (int i = int(points.size()) - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The way back ends on the first point again. That repeat is cut off, since both canvases
    // close a polygon themselves.
    hull.resize(k - 1);
    return QPolygonF(hull);
}

} // namespace

// What the diagram is drawn on.
class TTernaryDiagram::TCanvas
{
public:
    virtual ~TCanvas() = default;
    // Draws a line through the points, joined back to the first when closed. Dashes are lengths in
    // diagram units, none meaning a solid line; the id is used by the SVG alone.
    virtual void Lines(const QPolygonF &points, bool closed, double lineWidth,
                       const QVector<double> &dashes, const QString &id = QString()) = 0;
    // horizontal is Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight of the text at at.x();
    // at.y() is the text's baseline.
    virtual void Text(const QPointF &at, const QString &text, double size,
                      Qt::Alignment horizontal, bool bold, const QString &id = QString()) = 0;
    virtual void Marker(int sample, const QPointF &at, const QString &id) = 0;
};

namespace {

// Draws at once on a painter it does not own, which has to outlive it.
class TPainterCanvas : public TTernaryDiagram::TCanvas
{
public:
    explicit TPainterCanvas(QPainter &painter) : painter(painter) {}

    void Lines(const QPolygonF &points, bool closed, double lineWidth,
               const QVector<double> &dashes, const QString &) override
    {
        QPen pen(Qt::black, lineWidth);
        // Flat caps end a dash at its stated length; square ones would lengthen it and narrow the
        // gaps.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (!dashes.isEmpty()) {
            QVector<qreal> pattern;
            for (const double d : dashes)
                pattern << d / lineWidth; // Qt counts dashes in pen widths
            pen.setDashPattern(pattern);
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (closed)
            painter.drawPolygon(points);
        else
            painter.drawPolyline(points);
    }

    void Text(const QPointF &at, const QString &text, double size, Qt::Alignment horizontal,
              bool bold, const QString &) override
    {
        QFont font(QStringLiteral("sans-serif"));
        font.setStyleHint(QFont::SansSerif);
        // The size is in the painter's own units, so text scales with the diagram. setPixelSize
        // takes only values above 0, hence the lower limit.
        font.setPixelSize(qMax(1, qRound(size)));
        font.setBold(bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText places the left end of the text, so the other alignments need its width,
        // measured for the device drawn on.
        const double textWidth = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
        double x = at.x();
        if (horizontal & Qt::AlignHCenter)
            x -= textWidth / 2.0;
        else if (horizontal & Qt::AlignRight)
            x -= textWidth;
        painter.drawText(QPointF(x, at.y()), text);
    }

    void Marker(int sample, const QPointF &at, const QString &) override
    {
        const TMarkerShape shape = MarkerShape(sample);
        painter.setPen(QPen(Qt::black, shape.cross ? 1.8 : 1.2));
        // Hollow marks are filled with white rather than left open, so that the lines drawn
        // earlier do not show through them.
        painter.setBrush(shape.filled && !shape.cross ? QBrush(Qt::black) : QBrush(Qt::white));
        if (shape.circle)
            painter.drawEllipse(at, markerRadius, markerRadius);
        else if (shape.cross)
            for (int i = 0; i + 1 < shape.outline.size(); i += 2)
                painter.drawLine(at + shape.outline[i], at + shape.outline[i + 1]);
        else
            painter.drawPolygon(shape.outline.translated(at));
    }

private:
    QPainter &painter;
};

// Collects the elements in drawing order. SVG paints later elements over earlier ones, so the
// layers come out as they do with a painter; Svg() adds the enclosing element.
class TSvgCanvas : public TTernaryDiagram::TCanvas
{
public:
    QString body;

    void Lines(const QPolygonF &points, bool closed, double lineWidth,
               const QVector<double> &dashes, const QString &id) override
    {
        QStringList coordinates;
        for (const QPointF &p : points)
            coordinates << Number(p.x()) + QLatin1Char(',') + Number(p.y());
        QString element = QStringLiteral("<%1%2 points=\"%3\" fill=\"none\" stroke=\"black\" "
                                         "stroke-width=\"%4\"")
                              .arg(closed ? QStringLiteral("polygon") : QStringLiteral("polyline"),
                                   Id(id), coordinates.join(QLatin1Char(' ')), Number(lineWidth));
        if (!dashes.isEmpty()) {
            QStringList d;
            for (const double v : dashes)
                d << Number(v);
            element += QStringLiteral(" stroke-dasharray=\"%1\"").arg(d.join(QLatin1Char(' ')));
        }
        body += element + QStringLiteral("/>\n");
    }

    void Text(const QPointF &at, const QString &text, double size, Qt::Alignment horizontal,
              bool bold, const QString &id) override
    {
        const QString anchor = (horizontal & Qt::AlignHCenter) ? QStringLiteral("middle")
                               : (horizontal & Qt::AlignRight) ? QStringLiteral("end")
                                                               : QStringLiteral("start");
        // One arg call fills all the places at once, so a "%1" in a sample's name is printed as it
        // stands. Escaping keeps "<" and "&" from being read as markup.
        body += QStringLiteral("<text%1 x=\"%2\" y=\"%3\" font-size=\"%4\" text-anchor=\"%5\"%6>"
                               "%7</text>\n")
                    .arg(Id(id), Number(at.x()), Number(at.y()), Number(size), anchor,
                         bold ? QStringLiteral(" font-weight=\"bold\"") : QString(),
                         text.toHtmlEscaped());
    }

    void Marker(int sample, const QPointF &at, const QString &id) override
    {
        const TMarkerShape shape = MarkerShape(sample);
        const QString fill =
            shape.filled && !shape.cross ? QStringLiteral("black") : QStringLiteral("white");
        QString mark;
        if (shape.circle) {
            mark = QStringLiteral("<circle r=\"%1\" fill=\"%2\" stroke=\"black\" "
                                  "stroke-width=\"1.2\"/>")
                       .arg(Number(markerRadius), fill);
        } else if (shape.cross) {
            QString d;
            // Each pair of points becomes a move and a line; the plus gives "M-6,0 L6,0 M0,-6
            // L0,6".
            for (int i = 0; i + 1 < shape.outline.size(); i += 2)
                d += QStringLiteral("M%1,%2 L%3,%4 ")
                         .arg(Number(shape.outline[i].x()), Number(shape.outline[i].y()),
                              Number(shape.outline[i + 1].x()), Number(shape.outline[i + 1].y()));
            mark = QStringLiteral("<path d=\"%1\" stroke=\"black\" stroke-width=\"1.8\"/>")
                       .arg(d.trimmed());
        } else {
            QStringList coordinates;
            for (const QPointF &p : shape.outline)
                coordinates << Number(p.x()) + QLatin1Char(',') + Number(p.y());
            mark = QStringLiteral("<polygon points=\"%1\" fill=\"%2\" stroke=\"black\" "
                                  "stroke-width=\"1.2\"/>")
                       .arg(coordinates.join(QLatin1Char(' ')), fill);
        }
        // The mark is drawn around the origin and moved by the group, so the count's point can be
        // read from the translate.
        body += QStringLiteral("<g%1 class=\"count\" transform=\"translate(%2,%3)\">%4</g>\n")
                    .arg(Id(id), Number(at.x()), Number(at.y()), mark);
    }

private:
    // Without an id the whole attribute is left out, because an empty id is not valid.
    static QString Id(const QString &id)
    {
        return id.isEmpty() ? QString() : QStringLiteral(" id=\"%1\"").arg(id.toHtmlEscaped());
    }
};

} // namespace

TTernaryDiagram::TTernaryDiagram(const TPoleTriple &triple) : triple(triple) {}

// The order of the calls sets a count's number, mark, dashes and place in the legend. Equal labels
// are not merged here.
void TTernaryDiagram::AddSample(const QString &label, const TClassification &result)
{
    samples.append({label, result});
}

// The corners lie at (330, 86), (70, 536.3) and (590, 536.3); any number other than 0 and 1 gives
// the last.
QPointF TTernaryDiagram::Corner(int pole) const
{
    switch (pole) {
    case 0:
        return {left + side / 2.0, apexY};
    case 1:
        return {left, apexY + triangleHeight};
    default:
        return {left + side, apexY + triangleHeight};
    }
}

// The mean of the corners weighted by the shares, so only their ratios matter: 1 : 1 : 2 gives x =
// (330 + 70 + 2 * 590) / 4 = 395 and y = about 423.75.
QPointF TTernaryDiagram::Point(double a, double b, double c) const
{
    const double sum = a + b + c;
    // Written as a negation so that a sum that is not a number is caught as well as 0; both give
    // the top corner.
    if (!(sum > 0))
        return Corner(0);
    return (a * Corner(0) + b * Corner(1) + c * Corner(2)) / sum;
}

// Ranks the resampled points by their distance from the mean, keeps the nearest 95 % and returns
// their hull. The result can have no, one or two points, which the caller has to tell from an
// outline.
QPolygonF TTernaryDiagram::ConfidenceRegion(const QVector<TTernaryCounts> &resampled) const
{
    QVector<QPointF> points;
    for (const TTernaryCounts &r : resampled) {
        // A resampled count with nothing at the three poles has no place in the triangle. Point
        // would put it at the top corner and pull the mean towards it.
        if (r[0] + r[1] + r[2] > 0)
            points << Point(double(r[0]), double(r[1]), double(r[2]));
    }
    if (points.isEmpty())
        return {};
    QPointF mean(0, 0);
    for (const QPointF &p : points)
        mean += p;
    mean /= double(points.size());
    double sxx = 0, syy = 0, sxy = 0;
    for (const QPointF &p : points) {
        const QPointF d = p - mean;
        sxx += d.x() * d.x();
        syy += d.y() * d.y();
        sxy += d.x() * d.y();
    }
    const double n = double(points.size());
    sxx /= n;
    syy /= n;
    sxy /= n;
    // Near 0 when the points lie on a line or coincide. The distances are divided by it only if it
    // is clearly above 0, measured against the squared sum of the variances, so the limit does not
    // depend on the cloud's size.
    const double det = sxx * syy - sxy * sxy;
    // A count on an edge spreads along it only: its cloud is a line, measured plainly.
    const bool spreadInTwoDirections = det > 1e-9 * (sxx + syy) * (sxx + syy) && det > 0;
    QVector<QPair<double, QPointF>> byDistance;
    for (const QPointF &p : points) {
        const QPointF d = p - mean;
        // A squared distance through the inverse of the covariance matrix. With sxx = 4, syy = 1
        // and sxy = 0, det is 4: a point 2 away along x gets 1 * 4 / 4 = 1, one 2 away along y
        // gets 4 * 4 / 4 = 4 and so ranks farther out.
        const double distance =
            spreadInTwoDirections
                ? (syy * d.x() * d.x() - 2 * sxy * d.x() * d.y() + sxx * d.y() * d.y()) / det
                : d.x() * d.x() + d.y() * d.y();
        byDistance.append({distance, p});
    }
    // Points at equal distances stay in their resampled order, so the same input gives the same
    // outline.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Rounded up so that the share kept does not fall below 95 %: of 30 points, 28.5 becomes 29.
    const int kept = int(std::ceil(0.95 * n));
    QVector<QPointF> nearest;
    for (int i = 0; i < kept && i < byDistance.size(); ++i)
        nearest << byDistance[i].second;
    return ConvexHull(nearest);
}

// A triple without a naming rule goes by its name alone.
QString TernaryDiagramTitle(const TPoleTriple &triple)
{
    switch (triple.rule) {
    case TNamingRule::nrFolk:
        return triple.name + QStringLiteral(" (Folk 1980)");
    case TNamingRule::nrQap:
        return triple.name + QStringLiteral(" (IUGS plutonic rocks)");
    case TNamingRule::nrNone:
        break;
    }
    return triple.name;
}

// Repeats the spacing of DrawFields and DrawSamples, so a change to theirs has to be made here
// too. With 15 fields and 6 counts: 92 + 16 * 17 + 16 = 380, then 380 + 25 + 6 * 34 = 609.
double TTernaryDiagram::LegendBottom() const
{
    const int fields = int(RockName::FieldNames(triple.rule).size());
    double y = legendTop + (fields > 0 ? (fields + 1) * fieldLineStep + 16 : 0);
    if (!samples.isEmpty())
        y += fieldLineStep + 8 + samples.size() * sampleStep;
    return y;
}

QSizeF TTernaryDiagram::Size() const
{
    // A legend ending at 609 gives a height of 633; one ending at 576 or above stays at 600.
    return {width, std::max(minimumHeight, LegendBottom() + 24)};
}

void TTernaryDiagram::DrawFields(TCanvas &canvas) const
{
    // The point at a top share and a ratio third / (second + third).
    auto at = [this](double top, double ratio) {
        // What the top leaves is split by the ratio: at(0.25, 0.5) is the composition 0.25 : 0.375
        // : 0.375.
        return Point(top, (1 - top) * (1 - ratio), (1 - top) * ratio);
    };
    int lineNumber = 0;
    for (const RockName::TFieldLine &line : RockName::FieldLines(triple.rule)) {
        // A band holds the top share fixed and runs from edge to edge, parallel to the base. Any
        // other line holds the ratio fixed, so it lies on a ray from the top corner, between two
        // top shares.
        QPolygonF segment;
        if (line.kind == RockName::TFieldLine::flBand)
            segment << at(line.value, 0.0) << at(line.value, 1.0);
        else
            segment << at(line.topShareFrom, line.value) << at(line.topShareTo, line.value);
        canvas.Lines(segment, false, 0.8, {}, QStringLiteral("field-line-%1").arg(++lineNumber));
    }
    const QStringList names = RockName::FieldNames(triple.rule);
    const QVector<RockName::TFieldLabel> labels = RockName::FieldLabelPoints(triple.rule);
    if (names.isEmpty())
        return;
    // Label i and name i both get the number i + 1, so the two lists have to be in the same order.
    // The shift by 4 lowers the baseline so that the digits sit around the point.
    for (int i = 0; i < labels.size(); ++i) {
        const QPointF p = Point(labels[i].first, labels[i].second, labels[i].third);
        canvas.Text(p + QPointF(0, 4), QString::number(i + 1), 11, Qt::AlignHCenter, false,
                    QStringLiteral("field-%1").arg(i + 1));
    }
    double y = legendTop;
    canvas.Text({legendX, y}, QStringLiteral("Fields"), 13, Qt::AlignLeft, true);
    for (int i = 0; i < names.size(); ++i) {
        y += fieldLineStep;
        canvas.Text({legendX + 22, y}, QString::number(i + 1), 12, Qt::AlignRight, false);
        canvas.Text({legendX + 30, y}, names[i], 12, Qt::AlignLeft, false);
    }
}

void TTernaryDiagram::DrawSamples(TCanvas &canvas) const
{
    const int fields = int(RockName::FieldNames(triple.rule).size());
    // The same sum as in LegendBottom: below the field names, or at the legend's top when there
    // are none.
    double y = legendTop + (fields > 0 ? (fields + 1) * fieldLineStep + 16 : 0);
    // The 95 % and the 2 000 are fixed text, to be changed together with the share kept in
    // ConfidenceRegion and the number of resampled counts.
    if (!samples.isEmpty())
        canvas.Text({legendX, y}, QStringLiteral("Counts (95 % regions of 2 000 resampled counts)"),
                    13, Qt::AlignLeft, true);
    for (int i = 0; i < samples.size(); ++i) {
        const TDiagramSample &sample = samples[i];
        const TClassification &r = sample.result;
        const QString id = QStringLiteral("count-%1").arg(i + 1);
        y += sampleStep;
        // The legend's mark passes no id, so that "count-1" names only the mark in the triangle.
        canvas.Marker(i, {legendX + 8, y - 16}, QString());
        canvas.Text({legendX + 22, y - 12},
                    sample.label + QStringLiteral(" (%1 points)").arg(r.pointsEntered), 12,
                    Qt::AlignLeft, false);
        const QString named = r.HasShares()
                                  ? (r.name.isEmpty()
                                         ? QStringLiteral("%1 %2 %, %3 %4 %, %5 %6 %")
                                               .arg(r.shares[0].pole, Number(qRound(r.shares[0].share)),
                                                    r.shares[1].pole, Number(qRound(r.shares[1].share)),
                                                    r.shares[2].pole, Number(qRound(r.shares[2].share)))
                                         : r.NameWithProbability())
                                  : QStringLiteral("not drawn: nothing of %1").arg(triple.name);
        canvas.Text({legendX + 22, y + 3}, named, 11, Qt::AlignLeft, false);
        // A count without shares keeps its legend entry, which says why, but has no point to draw.
        if (!r.HasShares())
            continue;
        const QPolygonF region = ConfidenceRegion(r.resampled);
        // Two points are drawn as an open line and three or more as a closed outline; a single
        // point has no extent. The region comes before the mark, so the mark lies over it.
        if (region.size() >= 2)
            canvas.Lines(region, region.size() >= 3, 1.0, RegionDashes(i), id + QStringLiteral("-region"));
        const QPointF p = Point(double(r.shares[0].count), double(r.shares[1].count),
                                double(r.shares[2].count));
        canvas.Marker(i, p, id);
        canvas.Text(p + QPointF(8, -7), sample.label, 11, Qt::AlignLeft, false,
                    id + QStringLiteral("-label"));
    }
}

void TTernaryDiagram::Draw(TCanvas &canvas) const
{
    canvas.Text({width / 2.0, 36}, TernaryDiagramTitle(triple), 18, Qt::AlignHCenter, true,
                QStringLiteral("title"));
    canvas.Lines(QPolygonF({Corner(0), Corner(1), Corner(2)}), true, 1.6, {},
                 QStringLiteral("triangle"));
    DrawFields(canvas);
    // value() gives an empty text for a missing pole, so a triple without poles can be drawn too.
    const QStringList poles = triple.poles;
    canvas.Text(Corner(0) + QPointF(0, -10), poles.value(0), 16, Qt::AlignHCenter, true,
                QStringLiteral("pole-1"));
    canvas.Text(Corner(1) + QPointF(0, 24), poles.value(1), 16, Qt::AlignHCenter, true,
                QStringLiteral("pole-2"));
    canvas.Text(Corner(2) + QPointF(0, 24), poles.value(2), 16, Qt::AlignHCenter, true,
                QStringLiteral("pole-3"));
    DrawSamples(canvas);
}

// Works in the painter's current coordinates, so the caller sets scale and position beforehand and
// finds its painter's state restored afterwards.
void TTernaryDiagram::Paint(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), Size()), Qt::white);
    TPainterCanvas canvas(painter);
    Draw(canvas);
    painter.restore();
}

QByteArray TTernaryDiagram::Svg() const
{
    TSvgCanvas canvas;
    Draw(canvas);
    const QSizeF size = Size();
    const QString head =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                       "viewBox=\"0 0 %1 %2\" font-family=\"sans-serif\">\n"
                       "<title>%3</title>\n"
                       "<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"white\"/>\n")
            .arg(Number(size.width()), Number(size.height()),
                 TernaryDiagramTitle(triple).toHtmlEscaped());
    return (head + canvas.body + QStringLiteral("</svg>\n")).toUtf8();
}

// The picture is completed in memory and written only at the end, so a failure in making it does
// not touch the file. The extension is compared in lower case, so "A.SVG" counts as SVG.
bool TTernaryDiagram::Export(const QString &path, QString &error) const
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    const QSizeF size = Size();
    if (suffix == QLatin1String("svg")) {
        bytes = Svg();
    } else if (suffix == QLatin1String("png")) {
        // A diagram of 1000 by 600 becomes 2000 by 1200 pixels. A new QImage holds undefined
        // pixels, so it is filled before painting.
        QImage image((size * 2.0).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The block ends the painter before the image is saved.
            QPainter painter(&image);
            painter.scale(2.0, 2.0);
            Paint(painter);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            error = QStringLiteral("The picture could not be made.");
            return false;
        }
    } else if (suffix == QLatin1String("pdf")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(size, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, so the diagram fits the page without
        // scaling.
        pdf.setResolution(72);
        pdf.setTitle(TernaryDiagramTitle(triple));
        pdf.setCreator(QStringLiteral("KorvelLite"));
        QPainter painter(&pdf);
        Paint(painter);
        // Ending the painter completes the PDF in bytes, which has to happen before they are
        // written.
        painter.end();
    } else {
        error = QStringLiteral("A diagram is saved as .svg, .png or .pdf, not as \"%1\".")
                    .arg(QFileInfo(path).fileName());
        return false;
    }
    return WriteBytesAtomically(path, bytes, &error);
}

void PaintTernaryDiagramInto(QPainter &painter, const QRectF &area, const TTernaryDiagram &diagram)
{
    const QSizeF size = diagram.Size();
    if (size.isEmpty() || area.isEmpty())
        return;
    // The smaller ratio fits both ways. A 1000 by 600 diagram in a 500 by 400 area gets min(0.5,
    // 0.67) = 0.5 and covers 500 by 300, with 50 free above and below.
    const double scale = std::min(area.width() / size.width(), area.height() / size.height());
    painter.save();
    // Moved before scaling, because the offset is in the area's units.
    painter.translate(area.center() - QPointF(size.width(), size.height()) * scale / 2.0);
    painter.scale(scale, scale);
    diagram.Paint(painter);
    painter.restore();
}

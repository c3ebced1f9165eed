#pragma once
// What the count map shows: every point of the run's stepping pattern with what the count has
// made of it (to visit, visited with its key, skipped, the point the count stands at), the
// stage's position, the legend of the categories with the key mapping's names, where each point
// lands on the drawing and the text a point shows under the mouse. The drawing keeps the true
// shape of what it shows: the travel fills a panel of its own proportions in microns, so the
// area of interest and the pattern on the slide are not stretched by steps of unequal length.
// It is painted onto any device: the window, a PNG, an SVG.

#include "CategoryNames.h"
#include "EnglandFinderGrid.h"
#include "MicroscopeSlide.h"
#include "SlideDrawing.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <QHash>

class QPainter;
class TPointCountRun;

enum class TMapPointState { toVisit, visited, skipped, current };

struct TMapPoint
{
    qint32 number = 0; // the pattern's point, from 1; 0 for a record off the pattern
    qint32 x = 0;
    qint32 y = 0;
    TMapPointState state = TMapPointState::toVisit;
    QChar key;            // the logged key of a visited or skipped point
    int recordIndex = -1; // its itemised line
    qint32 recordNumber = 0; // its place among the records, from 1
};

struct TMapLegendEntry
{
    QChar key;
    QString name; // the key mapping's, empty when it names none
    qint32 count = 0;
    QColor colour;
};

struct TCountMapContent
{
    TTravel travel;
    TRect aoi;
    TCoverageShape shape = csRectangular;
    // The length of a stage unit along each axis (0 when the stage does not say).
    double micronsPerUnitX = 0;
    double micronsPerUnitY = 0;
    qint32 stageX = 0;
    qint32 stageY = 0;
    qint32 patternPoints = 0;
    // Where each pattern point lies, by position.
    QHash<quint64, int> onPattern;
    QVector<TMapPoint> points;
    // The categories in the order they were first logged: each keeps its colour as the count
    // grows.
    QVector<TMapLegendEntry> legend;
    qint32 toVisit = 0;
    qint32 skipped = 0;
    bool finderCalibrated = false;
    TEnglandFinderCalibration finder;
    // The point the count stands at (an index of points), -1 when none.
    int current = -1;

    static TCountMapContent Of(const TPointCountRun &run, const TCategoryNames &names);
    // Brings the content up to date after the run logged point (its number among the records)
    // at (x, y), without reading the records again; false, changing nothing, when the point
    // is not one the walk reached for the first time (then Of reads the run anew).
    bool Logged(const TPointCountRun &run, const TCategoryNames &names, qint32 point, QChar key,
                qint32 x, qint32 y);
    // The drawing is possible only over a travel both of whose axes have extent.
    bool IsDrawable() const { return travel.IsDrawable(); }
    QColor ColourOf(QChar key) const;
    int LegendRowOf(QChar key) const;
    QString NameOf(QChar key) const;
    // "Point 7 of 120: Q (quartz), record 6; England Finder K34/3".
    QString HoverText(const TMapPoint &point) const;
};

// Where things go in a drawing of the given size: the slide's panel on the left, the legend in
// a column on the right.
class TCountMapLayout
{
public:
    static constexpr int legendWidth = 200;
    static constexpr int margin = 8;
    static constexpr int pointRadius = 4;
    // How far from a point's centre the mouse still finds it.
    static constexpr int reach = 6;

    TCountMapLayout(QSize size, const TCountMapContent &content);
    QRect Panel() const { return panel; }
    QRect Legend() const { return legend; }
    QPoint PixelOf(qint32 x, qint32 y) const;
    // The point nearest pixel within reach (an index of content.points), or -1.
    int PointAt(QPoint pixel) const;
    // The pixels a point's symbol, or the stage's cross, at (x, y) may cover.
    QRect SymbolRect(qint32 x, qint32 y) const;

private:
    const TCountMapContent &content;
    QRect panel;
    QRect legend;
};

// Paints the map, the legend beside it, with its top left corner at the painter's origin; only
// the part in region when one is given (a point's change repaints a few pixels, not a long
// count's every point).
void PaintCountMap(QPainter &painter, QSize size, const TCountMapContent &content,
                   const QRect &region = QRect());

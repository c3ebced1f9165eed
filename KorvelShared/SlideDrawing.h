#pragma once
// The drawings of the stage's travel and of the slide's area of interest (AoI): where a stage
// position lands on the drawing, how the drawing's panel is fitted into its window, the jog
// buttons placed around it, the symbols, and the painting of a whole scene onto any paint
// device. Lines are drawn as the classic canvas draws them: from the first point up to, but
// not including, the last.

#include "DIntegerList.h"
#include "KorvelTypes.h"
#include "MicroscopeSlide.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

class QPainter;
class TSteppingStage;

namespace SlideColours {
const QColor silver(192, 192, 192);
const QColor black(0, 0, 0);
const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);
const QColor grey(128, 128, 128);
} // namespace SlideColours

// The stage's travel: the extensions the drawing spans.
struct TTravel
{
    qint32 minX = 0;
    qint32 maxX = 0;
    qint32 minY = 0;
    qint32 maxY = 0;
    static TTravel Of(const TSteppingStage &stage);
    // Both axes span more than one position.
    bool IsDrawable() const { return minX < maxX && minY < maxY; }
};

// The check a drawing of the travel makes first: a failed one raises EKorvelError with
// "Check values of <stage>.maxExtensionX (<max> and <stage>.minExtensionX (<min>)" (or Y),
// then the source path and line given, as an assertion does.
void CheckTravelExtensions(const TTravel &travel, const QString &stageName, const char *file,
                           int line);

// Stage positions to pixels of a drawing of size w x h, the top of the drawing being the top
// of the travel. Rounding goes to the nearest integer, halves to even. An empty travel raises
// EKorvelError.
qint32 XToPixel(qint32 x, const TTravel &travel, int width);
qint32 YToPixel(qint32 y, const TTravel &travel, int height);
QPoint PositionToPixel(qint32 x, qint32 y, const TTravel &travel, QSize size);

// The space the jog buttons keep free around the travel drawing.
struct TPanelMargins
{
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

// The travel drawing's panel inside a group box of the given size, with the slide's aspect
// ratio (length / height) and centred in the space the margins leave; when the space has
// exactly that ratio the panel fills the whole group box.
QRect FitSlidePanel(QSize group, const TPanelMargins &margins, double ratio);

// The AoI drawing's panel: 36 pixels per centimetre of the slide, at least 100 x 100,
// centred in the group box.
QRect SlidePanelRect(QSize group, double slideLengthCm, double slideHeightCm);

// The twelve jog buttons placed 5 pixels clear of the AoI drawing's panel: three columns
// above and below it, three rows to its left (at the designed left edge) and to its right (at
// the group box's right edge).
struct TJogButtonPlaces
{
    QPoint up, upFast, upAllTheWay;
    QPoint down, downFast, downAllTheWay;
    QPoint left, leftFast, leftAllTheWay;
    QPoint right, rightFast, rightAllTheWay;
};
TJogButtonPlaces PlaceJogButtonsAroundPanel(const QRect &panel, int groupWidth, QSize button,
                                            int leftColumnX);

// The eight jog buttons of the manual-control window placed 2 pixels clear of the travel
// drawing's panel: the small and fast buttons side by side, 2 pixels either side of the
// panel's middle, above, below, left and right of it (the "all the way" places stay unset).
TJogButtonPlaces PlaceJogButtonsBesidePanel(const QRect &panel, QSize button);

// A line from one point towards another; the end point itself is not drawn.
struct TSegment
{
    QPoint from;
    QPoint to;
};
QVector<TSegment> UprightCross(QPoint centre, int arm);
// Where the current position's cross is drawn: at the position's pixel, or moved just far
// enough inside when the position lies on the travel's edge (Home is its corner), so that the
// whole cross can always be seen; border is the width of the drawing's outline.
QPoint CrossCentreInside(QPoint centre, QSize size, int arm, int border);
QVector<TSegment> DiagonalCross(QPoint centre, int halfSize);
// The closed outline of the square symbol, as a polyline.
QVector<QPoint> SquareSymbol(QPoint centre, int halfSize);
// The mid-travel mark: a diagonal cross of 4 pixels each way.
QVector<TSegment> MidTravelMark(QPoint centre);
// The pixel positions a line covers, from its first point up to the last one excluded.
QVector<QPoint> LinePixels(QPoint from, QPoint to);

// Index of the first pattern point drawn after the slide has been turned round: the first
// point at a change of row whose y falls below the previous row's y plus the row spacing less
// one, the spacing being that between the first two distinct rows above 0. The number of
// points when there is none.
int FirstPointAfterTurn(const TIntegerList &stepsY);

// Everything a drawing of the AoI over the travel shows.
struct TSlideScene
{
    enum TWindow { wSetAreaOfInterest, wShowAreaOfInterest };
    TWindow window = wSetAreaOfInterest;
    QSize size;
    TTravel travel;
    qint32 currentX = 0;
    qint32 currentY = 0;
    TRect aoi;
    TCoverageShape shape = csRectangular;
    bool bottomLeftSet = false;
    bool topRightSet = false;
    qint32 aoIcentreX = 0;
    qint32 aoIcentreY = 0;
    // The show window's symbol half-size; the pattern is drawn only there.
    int symbolSize = 1;
    const TIntegerList *stepsX = nullptr;
    const TIntegerList *stepsY = nullptr;
    // On an oversize slide, the index of the first point counted after the slide has been
    // turned; -1 when the pattern has no turn of its own. The rows' climb alone misses a turn
    // that comes after the first row.
    int firstPointAfterTurn = -1;
};

// Paints the scene with its top left corner at the painter's origin.
void PaintSlideScene(QPainter &painter, const TSlideScene &scene);
// The travel drawing of the manual-control windows: silver, the mid-travel mark and the blue
// cross at the current position.
void PaintTravel(QPainter &painter, QSize size, const TTravel &travel, qint32 currentX,
                 qint32 currentY);
// The mouse-control window's drawings, both silver inside a black frame: the relative one with
// grey cross-hairs through its middle, the absolute one with the blue cross at the current
// position (given in pixels).
void PaintRelativeMoveDrawing(QPainter &painter, QSize size);
void PaintAbsoluteMoveDrawing(QPainter &painter, QSize size, QPoint current);
// The same framed in black along its edge, with a green cross at each marked stage position
// (the England Finder calibration's points).
void PaintTravelWithMarks(QPainter &painter, QSize size, const TTravel &travel, qint32 currentX,
                          qint32 currentY, const QVector<QPoint> &marks);

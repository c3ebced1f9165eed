/*
 * Turns stage positions into pixels, works out where the slide panel and jog buttons go, and
 * paints the slide drawings. The geometry functions return plain points and segments; a TCanvas
 * put on the caller's QPainter turns them into pixels through LinePixels, which leaves out the end
 * pixel of a line, and the shapes' end coordinates count on that. TScenePainter draws one
 * TSlideScene in layers, while the smaller Paint functions at the end share its background and the
 * position cross. Painter state is not saved, so the changed pen and the switched-off antialiasing
 * stay on the painter afterwards.
 */
#include "SlideDrawing.h"

#include "DelphiRules.h"
#include "KorvelError.h"
#include "SteppingStage.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>

TTravel TTravel::Of(const TSteppingStage &stage)
{
    // The values go in by position, so their order here has to follow the order of TTravel's own
    // fields.
    return {stage.minExtensionX, stage.maxExtensionX, stage.minExtensionY, stage.maxExtensionY};
}

namespace {

// Scales offset as a fraction of span: 250 of 1000 on 400 pixels gives 100. The result is not
// clamped: offset = span gives pixels itself, one past the last index, and an offset outside the
// travel lands outside the drawing. An empty or reversed span raises an error instead of dividing
// by zero or flipping the picture.
qint32 ScaleToPixels(qint64 offset, qint64 span, int pixels)
{
    if (span <= 0)
        throw EKorvelError(QStringLiteral("The stage's travel is empty"));
    return Delphi::Round(Delphi::Divide(double(offset), double(span)) * pixels);
}

} // namespace

void CheckTravelExtensions(const TTravel &travel, const QString &stageName, const char *file,
                           int line)
{
    // The two-argument arg() fills %1 and %2 together; the later calls then take the lowest number
    // left, so max must come before min.
    const auto check = [&](bool fine, const char *axis, qint32 max, qint32 min) {
        if (!fine)
            throw EKorvelError(AssertionMessage(
                QStringLiteral("Check values of %1.maxExtension%2 (%3 and %1.minExtension%2 (%4)")
                    .arg(stageName, QLatin1String(axis))
                    .arg(max)
                    .arg(min),
                file, line));
    };
    // The comparison is strict, so equal limits fail too, matching the span ScaleToPixels accepts.
    // X is tested first, and its exception hides a bad Y.
    check(travel.minX < travel.maxX, "X", travel.maxX, travel.minX);
    check(travel.minY < travel.maxY, "Y", travel.maxY, travel.minY);
}

qint32 XToPixel(qint32 x, const TTravel &travel, int width)
{
    // Widened to 64 bits before subtracting, because the difference of two 32-bit positions can
    // overflow 32 bits.
    return ScaleToPixels(qint64(x) - travel.minX, qint64(travel.maxX) - travel.minX, width);
}

qint32 YToPixel(qint32 y, const TTravel &travel, int height)
{
    // Measured down from maxY because pixel rows grow downwards: maxY gives row 0 and minY gives
    // height.
    return ScaleToPixels(qint64(travel.maxY) - y, qint64(travel.maxY) - travel.minY, height);
}

QPoint PositionToPixel(qint32 x, qint32 y, const TTravel &travel, QSize size)
{
    return {XToPixel(x, travel, size.width()), YToPixel(y, travel, size.height())};
}

// Places the largest rectangle of the given width-to-height ratio inside the margins and centres
// it in the direction with room to spare. With a space of 400 x 300, ratio 2 is limited by the
// width and gives 400 x 200, moved down by 50; ratio 1 is limited by the height and gives 300 x
// 300, moved right by 50.
QRect FitSlidePanel(QSize group, const TPanelMargins &margins, double ratio)
{
    const int spaceW = group.width() - margins.left - margins.right;
    const int spaceH = group.height() - margins.top - margins.bottom;
    if (spaceW < spaceH * ratio) {
        const int height = Delphi::Round(spaceW / ratio);
        return {margins.left, margins.top + Delphi::Div(spaceH - height, 2), spaceW, height};
    }
    if (spaceW > spaceH * ratio) {
        const int width = Delphi::Round(spaceH * ratio);
        return {margins.left + Delphi::Div(spaceW - width, 2), margins.top, width, spaceH};
    }
    return {0, 0, group.width(), group.height()};
}

QRect SlidePanelRect(QSize group, double slideLengthCm, double slideHeightCm)
{
    // 36 pixels per centimetre, but at least 100: 7.5 cm gives 270, while 2.5 cm would give 90 and
    // becomes 100. The panel is not shrunk to the group, so one wider than the group gets a
    // negative left edge and sticks out on both sides.
    const int width = std::max(Delphi::Trunc(slideLengthCm * 36), 100);
    const int height = std::max(Delphi::Trunc(slideHeightCm * 36), 100);
    return {Delphi::Div(group.width() - width, 2), Delphi::Div(group.height() - height, 2), width,
            height};
}

// Puts three buttons on each side of the panel, centred on its middle. The rows above and below
// follow the panel's edges, but the left column comes from the caller and the right one from the
// group's width, so neither moves when the panel's width changes.
TJogButtonPlaces PlaceJogButtonsAroundPanel(const QRect &panel, int groupWidth, QSize button,
                                            int leftColumnX)
{
    const int cx = panel.left() + panel.width() / 2;
    const int cy = panel.top() + panel.height() / 2;
    const int w = button.width();
    const int h = button.height();
    // Three buttons side by side with 5 pixels between them. With cx = 100 and w = 20 they start
    // at 65, 90 and 115. For an odd width the integer halves make the second gap one pixel
    // smaller.
    const int columnUp = cx - (3 * w) / 2 - 5;
    const int columnFast = cx - w / 2;
    const int columnAllTheWay = cx + w / 2 + 5;
    const int rowUp = panel.top() - 5 - h;
    // Uses top + height, not QRect::bottom(), which is one pixel less.
    const int rowDown = panel.top() + panel.height() + 5;
    const int rowSmall = cy - (3 * h) / 2 - 5;
    const int rowFast = cy - h / 2;
    const int rowAllTheWay = cy + h / 2 + 5;
    const int columnRight = groupWidth - w - 5;
    TJogButtonPlaces places;
    places.up = {columnUp, rowUp};
    places.upFast = {columnFast, rowUp};
    places.upAllTheWay = {columnAllTheWay, rowUp};
    places.down = {columnUp, rowDown};
    places.downFast = {columnFast, rowDown};
    places.downAllTheWay = {columnAllTheWay, rowDown};
    places.left = {leftColumnX, rowSmall};
    places.leftFast = {leftColumnX, rowFast};
    places.leftAllTheWay = {leftColumnX, rowAllTheWay};
    places.right = {columnRight, rowSmall};
    places.rightFast = {columnRight, rowFast};
    places.rightAllTheWay = {columnRight, rowAllTheWay};
    return places;
}

// The narrower arrangement with two buttons a side, 2 pixels off the panel and 2 pixels either
// side of its middle line. The AllTheWay places are not set here and keep what TJogButtonPlaces
// starts with.
TJogButtonPlaces PlaceJogButtonsBesidePanel(const QRect &panel, QSize button)
{
    const int midX = panel.left() + panel.width() / 2;
    const int midY = panel.top() + panel.height() / 2;
    const int w = button.width();
    const int h = button.height();
    const int columnSmall = midX - 2 - w;
    const int columnFast = midX + 2;
    const int rowSmall = midY - 2 - h;
    const int rowFast = midY + 2;
    const int above = panel.top() - 2 - h;
    const int below = panel.top() + panel.height() + 2;
    const int leftOf = panel.left() - 2 - w;
    const int rightOf = panel.left() + panel.width() + 2;
    TJogButtonPlaces places;
    places.up = {columnSmall, above};
    places.upFast = {columnFast, above};
    places.down = {columnSmall, below};
    places.downFast = {columnFast, below};
    places.left = {leftOf, rowSmall};
    places.leftFast = {leftOf, rowFast};
    places.right = {rightOf, rowSmall};
    places.rightFast = {rightOf, rowFast};
    return places;
}

QVector<TSegment> UprightCross(QPoint c, int arm)
{
    // Drawn through TCanvas, the right and lower arms come out one pixel shorter: with arm 4
    // around x = 50 the row covers 46 to 53.
    return {{{c.x() - arm, c.y()}, {c.x() + arm, c.y()}},
            {{c.x(), c.y() - arm}, {c.x(), c.y() + arm}}};
}

// Shifts the centre just far enough for the arms to stay clear of the border. With extent 100, arm
// 4 and border 1 the centre is held within 5 to 94, so a position at the end of travel, pixel 100,
// is shown at 94.
QPoint CrossCentreInside(QPoint centre, QSize size, int arm, int border)
{
    const int reach = std::abs(arm) + border;
    auto inside = [reach](int v, int extent) {
        // A drawing too small for the whole cross keeps its centre as it is; std::clamp would
        // otherwise get a lower limit above the upper one, which is undefined.
        if (extent < 2 * reach + 1)
            return v;
        return std::clamp(v, reach, extent - 1 - reach);
    };
    return {inside(centre.x(), size.width()), inside(centre.y(), size.height())};
}

QVector<TSegment> DiagonalCross(QPoint c, int s)
{
    // The first stroke ends one pixel further out than s so that, with its end pixel left out, it
    // still covers -s to +s.
    return {{{c.x() - s, c.y() - s}, {c.x() + s + 1, c.y() + s + 1}},
            {{c.x() - s - 1, c.y() + s + 1}, {c.x() + s, c.y() - s}}};
}

QVector<QPoint> SquareSymbol(QPoint c, int s)
{
    // The first corner is repeated because Polyline does not close a shape by itself. Opposite
    // sides lie 2s + 1 pixels apart, so s = 2 gives a square 6 pixels across.
    return {{c.x() - s, c.y() - s},
            {c.x() + s + 1, c.y() - s},
            {c.x() + s + 1, c.y() + s + 1},
            {c.x() - s, c.y() + s + 1},
            {c.x() - s, c.y() - s}};
}

QVector<TSegment> MidTravelMark(QPoint c)
{
    return {{{c.x() - 4, c.y() - 4}, {c.x() + 4, c.y() + 4}},
            {{c.x() + 4, c.y() - 4}, {c.x() - 4, c.y() + 4}}};
}

// Returns the pixels from the start up to but not including the end, so joined lines do not paint
// the joint twice and a line of no length has no pixels. From (0,0) to (3,1) it gives (0,0),
// (1,0), (2,1).
QVector<QPoint> LinePixels(QPoint from, QPoint to)
{
    // Bresenham's walk; pixel drawings far outside a panel are not worth walking.
    QVector<QPoint> pixels;
    const qint64 dx = std::llabs(qint64(to.x()) - from.x());
    const qint64 dy = -std::llabs(qint64(to.y()) - from.y());
    // The limit is on the longer axis, and a line beyond it is dropped whole rather than clipped
    // to the panel.
    if (std::max(dx, -dy) > 100000)
        return pixels;
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    // dy is held as a negative number, so one error term serves both axes. Both tests in the loop
    // must use the same doubled value, taken before either step changes error.
    qint64 error = dx + dy;
    QPoint p = from;
    while (p != to) {
        pixels << p;
        const qint64 twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += sy;
        }
    }
    return pixels;
}

// Finds where the Y values stop advancing by their regular spacing, and returns the count when
// they do not. For 10, 20, 30, 25 the spacing is 10; 25 is below 30 + 10 - 1, so the result is 3.
// Repeated values are passed over, and the 1 allows for rounding in the positions.
int FirstPointAfterTurn(const TIntegerList &stepsY)
{
    qint64 previous = 0;
    qint64 spacing = 0;
    bool spacingKnown = false;
    for (int i = 0; i < stepsY.Count(); ++i) {
        const qint64 y = stepsY.GetInteger(i);
        if (i > 0 && y != previous) {
            if (!spacingKnown) {
                // A change that starts from zero or below does not set the spacing: for 0, 10, 20
                // it is learned from the step 10 to 20.
                if (previous > 0) {
                    spacing = y - previous;
                    spacingKnown = true;
                }
            } else if (y < previous + spacing - 1) {
                return i;
            }
        }
        previous = y;
    }
    return stepsY.Count();
}

namespace {

// The outline of the ellipse whose extreme pixels are the edges of box, as a closed polygon
// (first point not repeated); empty for a box too large to be worth drawing.
QPolygon EllipseOutline(const QRect &box)
{
    // QRect::right() is the last pixel inside the box, so this is half the distance between the
    // extreme pixels: a box 11 wide gives 5.
    const double rx = (box.right() - box.left()) / 2.0;
    const double ry = (box.bottom() - box.top()) / 2.0;
    if (rx > 100000 || ry > 100000)
        return {};
    const double cx = box.left() + rx;
    const double cy = box.top() + ry;
    // The number of corners grows with the size, so large outlines stay smooth; the limits keep
    // tiny ones round and bound the work for huge ones.
    const int corners = std::clamp(int(4 * (rx + ry)), 16, 4096);
    QPolygon outline;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * M_PI * i / corners;
        const QPoint p(qRound(cx + rx * std::cos(angle)), qRound(cy + ry * std::sin(angle)));
        // Rounding puts neighbouring angles of a small or flat ellipse on the same pixel; such
        // repeats are dropped here, and the one across the seam after the loop.
        if (outline.isEmpty() || outline.last() != p)
            outline << p;
    }
    if (outline.size() > 1 && outline.last() == outline.first())
        outline.removeLast();
    return outline;
}

// A canvas in the classic manner: one pen colour, lines that leave out their last pixel.
class TCanvas
{
public:
    explicit TCanvas(QPainter &p) : painter(p)
    {
        painter.setRenderHint(QPainter::Antialiasing, false);
        SetPen(SlideColours::black);
    }
    void SetPen(const QColor &colour)
    {
        pen = colour;
        QPen line(colour);
        // Width 0 is Qt's cosmetic pen, one pixel wide whatever the painter's scaling.
        line.setWidth(0);
        painter.setPen(line);
    }
    // Painted as points because the toolkit's own line would include the end pixel.
    void Line(QPoint from, QPoint to) { painter.drawPoints(LinePixels(from, to)); }
    void Segments(const QVector<TSegment> &segments)
    {
        for (const TSegment &segment : segments)
            Line(segment.from, segment.to);
    }
    void Polyline(const QVector<QPoint> &points)
    {
        for (int i = 1; i < points.size(); ++i)
            Line(points[i - 1], points[i]);
    }
    // The ellipse inscribed in the box from corner a to corner b, the box's right and bottom
    // edges left out; filled with the silver brush unless clear. The outline is our own
    // polygon: the toolkit's aliased ellipse runs past the ends of its box when it is flat
    // (by 24 pixels for a box 229 x 3), so a partial AoI would be drawn wider than it is.
    void Ellipse(QPoint a, QPoint b, bool clear)
    {
        // The corners in either order; the box holds the pixels up to the larger one excluded.
        const QPoint topLeft(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
        const QPoint beyond(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
        if (beyond.x() == topLeft.x() || beyond.y() == topLeft.y())
            return;
        // A QRect made from two points includes both, so one is taken off to keep the right and
        // bottom edges out.
        const QPolygon outline = EllipseOutline(QRect(topLeft, beyond - QPoint(1, 1)));
        if (outline.isEmpty())
            return;
        if (!clear) {
            // The fill goes first without a pen, so the outline drawn by Polyline lies on top of
            // it. The pen has to be put back, or that outline would not show.
            painter.setPen(Qt::NoPen);
            painter.setBrush(SlideColours::silver);
            painter.drawPolygon(outline);
            painter.setBrush(Qt::NoBrush);
            SetPen(pen);
        }
        Polyline(QVector<QPoint>(outline.begin(), outline.end()) << outline.first());
    }

    QPainter &painter;
    QColor pen;
};

class TScenePainter
{
public:
    TScenePainter(QPainter &painter, const TSlideScene &scene)
        : canvas(painter), scene(scene), current(Pixel(scene.currentX, scene.currentY))
    {
    }

    // Later layers cover earlier ones, so the background, which fills the whole drawing, must come
    // first and the pattern points last.
    void Paint()
    {
        PaintBackground(canvas, scene.size);
        if (scene.window == TSlideScene::wSetAreaOfInterest)
            PaintMidTravelMark();
        canvas.SetPen(SlideColours::blue);
        // The cross alone is pulled inside the one-pixel outline. The area shapes go on using the
        // unshifted current position, so they keep their true size.
        canvas.Segments(
            UprightCross(CrossCentreInside(current, scene.size, CrossArm(), 1), CrossArm()));
        PaintAreaOfInterest();
        if (scene.window == TSlideScene::wShowAreaOfInterest)
            PaintPatternPoints();
    }

    static void PaintBackground(TCanvas &canvas, QSize size)
    {
        const int w = size.width();
        const int h = size.height();
        canvas.painter.fillRect(QRect(0, 0, w, h), SlideColours::silver);
        canvas.SetPen(SlideColours::black);
        canvas.Polyline({{0, 0}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 0}, {0, 0}});
    }

private:
    QPoint Pixel(qint32 x, qint32 y) const
    {
        return PositionToPixel(x, y, scene.travel, scene.size);
    }
    // Takes 64 bits because mirrored positions can exceed 32; Delphi::Checked stands between them
    // and the 32-bit parameter of XToPixel.
    int PixelX(qint64 x) const { return XToPixel(Delphi::Checked(x), scene.travel, Width()); }
    int PixelY(qint64 y) const { return YToPixel(Delphi::Checked(y), scene.travel, Height()); }
    int Width() const { return scene.size.width(); }
    int Height() const { return scene.size.height(); }
    bool ShowWindow() const { return scene.window == TSlideScene::wShowAreaOfInterest; }
    int CrossArm() const { return ShowWindow() ? 4 * scene.symbolSize : 4; }

    void PaintMidTravelMark()
    {
        const TTravel &t = scene.travel;
        const QPoint mark(PixelX(Delphi::Div(Delphi::Sub(t.maxX, t.minX), 2)),
                          PixelY(Delphi::Div(Delphi::Sub(t.maxY, t.minY), 2)));
        canvas.SetPen(SlideColours::black);
        canvas.Segments(MidTravelMark(mark));
    }

    void PaintAreaOfInterest()
    {
        switch (scene.shape) {
        case csRectangular:
        case csOversizeRect:
            PaintRectangle();
            break;
        case csSingleLine:
            PaintSingleLine();
            break;
        case csElliptical:
            PaintEllipse();
            break;
        default:
            break;
        }
    }

    // While one corner is set, the current position serves as the opposite one, so the rectangle
    // follows the stage: blue from the bottom left, green from the top right, red once both are
    // set. With neither set nothing is drawn.
    void PaintRectangle()
    {
        const int xl = PixelX(scene.aoi.Left), xr = PixelX(scene.aoi.Right);
        const int yb = PixelY(scene.aoi.Bottom), yt = PixelY(scene.aoi.Top);
        const int px = current.x(), py = current.y();
        if (scene.bottomLeftSet && scene.topRightSet) {
            canvas.SetPen(SlideColours::red);
            canvas.Polyline({{xr, yt}, {xl, yt}, {xl, yb}, {xr, yb}, {xr, yt}});
        } else if (scene.bottomLeftSet) {
            canvas.SetPen(SlideColours::blue);
            canvas.Polyline({{px, py}, {xl, py}, {xl, yb}, {px, yb}, {px, py}});
        } else if (scene.topRightSet) {
            canvas.SetPen(SlideColours::green);
            canvas.Polyline({{xr, yt}, {px, yt}, {px, py}, {xr, py}, {xr, yt}});
        }
    }

    void PaintSingleLine()
    {
        const int xl = PixelX(scene.aoi.Left), xr = PixelX(scene.aoi.Right);
        const int yb = PixelY(scene.aoi.Bottom), yt = PixelY(scene.aoi.Top);
        const bool both = scene.bottomLeftSet && scene.topRightSet;
        // This window shows the finished line alone, running from the bottom left to the top
        // right. The other windows draw it level at the Bottom row and ignore Top.
        if (ShowWindow()) {
            if (both) {
                canvas.SetPen(SlideColours::red);
                canvas.Line({xl, yb}, {xr, yt});
            }
            return;
        }
        if (both) {
            canvas.SetPen(SlideColours::red);
            canvas.Line({xl, yb}, {xr, yb});
        } else if (scene.bottomLeftSet) {
            canvas.SetPen(SlideColours::blue);
            canvas.Line({xl, yb}, {current.x(), yb});
        } else if (scene.topRightSet) {
            canvas.SetPen(SlideColours::green);
            canvas.Line({current.x(), yb}, {xr, yb});
        }
    }

    void PaintEllipse()
    {
        const TRect &aoi = scene.aoi;
        // Held in 64 bits so that doubling them for the mirrored ends below cannot overflow.
        const qint64 x = scene.currentX, y = scene.currentY;
        const int xl = PixelX(aoi.Left), xr = PixelX(aoi.Right);
        const int yb = PixelY(aoi.Bottom), yt = PixelY(aoi.Top);
        if (scene.bottomLeftSet && scene.topRightSet) {
            canvas.SetPen(SlideColours::red);
            canvas.Ellipse({xl, yt}, {xr, yb}, true);
        } else if (scene.bottomLeftSet) {
            // The left end is known: the current position stands for the top of the minor
            // axis, mirrored about the left end (x) and the centre row (y).
            const qint64 farY =
                ShowWindow() ? 2 * qint64(aoi.Bottom) - y : 2 * qint64(scene.aoIcentreY) - y;
            // The current x is the centre column: with Left at 100 and x at 400 the right end is 2
            // x 400 - 100 = 700. Outside the show window, a centre row of 500 and y at 800 put the
            // lower edge at 200.
            canvas.SetPen(SlideColours::blue);
            canvas.Ellipse({xl, current.y()}, {PixelX(2 * x - aoi.Left), PixelY(farY)}, false);
        } else if (scene.topRightSet) {
            // In the show window the box simply spans the top right corner and the current
            // position. Elsewhere the current position is the left end: with the centre at 500, x
            // = 200 puts the right end at 800, and with Top at 900, y = 600 puts the lower edge at
            // 300.
            canvas.SetPen(SlideColours::green);
            if (ShowWindow())
                canvas.Ellipse({xr, yt}, current, false);
            else
                canvas.Ellipse({current.x(), yt},
                               {PixelX(2 * qint64(scene.aoIcentreX) - x), PixelY(2 * y - aoi.Top)},
                               false);
        }
    }

    void PaintPatternPoints()
    {
        if (!scene.stepsX || !scene.stepsY)
            return;
        // The lists are read in pairs, so surplus entries of the longer one are ignored.
        const int count = std::min(scene.stepsX->Count(), scene.stepsY->Count());
        int firstGreen = FirstPointAfterTurn(*scene.stepsY);
        // A negative index means the scene names no turn; otherwise the earlier of the named and
        // the detected turn wins.
        if (scene.firstPointAfterTurn >= 0)
            firstGreen = std::min(firstGreen, scene.firstPointAfterTurn);
        const int s = scene.symbolSize;
        canvas.SetPen(SlideColours::blue);
        for (int i = 0; i < count; ++i) {
            const QPoint p = Pixel(scene.stepsX->GetInteger(i), scene.stepsY->GetInteger(i));
            // The pen changes once, at the turn itself, and stays green for the rest. A turn at or
            // past count leaves the whole pattern as blue crosses.
            if (i == firstGreen)
                canvas.SetPen(SlideColours::green);
            if (i < firstGreen)
                canvas.Segments(DiagonalCross(p, s));
            else
                canvas.Polyline(SquareSymbol(p, s));
        }
    }

    // The order of these fields matters: current is computed through Pixel(), which reads scene,
    // so scene must be declared before it.
    TCanvas canvas;
    const TSlideScene &scene;
    QPoint current;
};

} // namespace

void PaintSlideScene(QPainter &painter, const TSlideScene &scene)
{
    // Leaves before TScenePainter is built, because its constructor already maps the current
    // position and raises an error for an empty travel.
    if (scene.size.isEmpty())
        return;
    TScenePainter(painter, scene).Paint();
}

namespace {
// The black mid-travel mark and the blue cross at the current position, kept whole inside a
// drawing whose outline is border pixels wide.
void PaintMarkAndPosition(TCanvas &canvas, QSize size, const TTravel &travel, qint32 currentX,
                          qint32 currentY, int border)
{
    const QPoint mark(
        XToPixel(Delphi::Div(Delphi::Sub(travel.maxX, travel.minX), 2), travel, size.width()),
        YToPixel(Delphi::Div(Delphi::Sub(travel.maxY, travel.minY), 2), travel, size.height()));
    canvas.SetPen(SlideColours::black);
    canvas.Segments(MidTravelMark(mark));
    canvas.SetPen(SlideColours::blue);
    const QPoint current = PositionToPixel(currentX, currentY, travel, size);
    canvas.Segments(UprightCross(CrossCentreInside(current, size, 4, border), 4));
}
} // namespace

void PaintTravel(QPainter &painter, QSize size, const TTravel &travel, qint32 currentX,
                 qint32 currentY)
{
    TCanvas canvas(painter);
    // Filled directly, without the black outline of PaintBackground, which is why the border
    // passed on is 0.
    painter.fillRect(QRect(QPoint(0, 0), size), SlideColours::silver);
    PaintMarkAndPosition(canvas, size, travel, currentX, currentY, 0);
}

// The marks are stage positions, not pixels. They are drawn last, over the position cross, and are
// not pulled inwards, so one at the end of travel is partly cut off.
void PaintTravelWithMarks(QPainter &painter, QSize size, const TTravel &travel, qint32 currentX,
                          qint32 currentY, const QVector<QPoint> &marks)
{
    TCanvas canvas(painter);
    TScenePainter::PaintBackground(canvas, size);
    PaintMarkAndPosition(canvas, size, travel, currentX, currentY, 1);
    canvas.SetPen(SlideColours::green);
    for (const QPoint &point : marks)
        canvas.Segments(UprightCross(PositionToPixel(point.x(), point.y(), travel, size), 4));
}

void PaintRelativeMoveDrawing(QPainter &painter, QSize size)
{
    TCanvas canvas(painter);
    TScenePainter::PaintBackground(canvas, size);
    const int w = size.width();
    const int h = size.height();
    canvas.SetPen(SlideColours::grey);
    // Ending at w and h makes the lines reach the last column and row, since the end pixel is left
    // out.
    canvas.Line({0, h / 2}, {w, h / 2});
    canvas.Line({w / 2, 0}, {w / 2, h});
}

// Here current is already in pixels, so no travel is needed, and the cross is drawn where it falls
// without being kept inside.
void PaintAbsoluteMoveDrawing(QPainter &painter, QSize size, QPoint current)
{
    TCanvas canvas(painter);
    TScenePainter::PaintBackground(canvas, size);
    canvas.SetPen(SlideColours::blue);
    canvas.Segments(UprightCross(current, 4));
}

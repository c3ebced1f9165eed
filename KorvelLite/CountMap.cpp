/*
 * Builds and draws a map of a point count: the pattern, what was recorded at each point, and where
 * the count stands. TCountMapContent::Of derives everything afresh from the run, while Logged
 * carries one new record into existing content, or returns false with nothing changed. The two
 * must agree on states, legend order and totals. TCountMapLayout turns stage positions into pixels
 * and back, and PaintCountMap draws the content through it. Points are referred to by index: the
 * pattern's come first, in order, and those off the pattern are only appended, so indices stay
 * valid.
 */
#include "CountMap.h"

#include "ItemisedLog.h"
#include "KORlibUtils.h"
#include "KorLibShared.h"
#include "KorvelLiteState.h"
#include "PointCountRun.h"
#include "SteppingStage.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace {

// Twelve colours told apart on the silver of the slide, by most eyes.
const QColor categoryColours[] = {
    QColor(230, 25, 75),  QColor(0, 130, 200),  QColor(60, 160, 40),  QColor(245, 130, 48),
    QColor(145, 30, 180), QColor(0, 150, 150),  QColor(240, 50, 230), QColor(128, 80, 0),
    QColor(0, 0, 128),    QColor(170, 110, 40), QColor(128, 128, 0),  QColor(255, 225, 25)};
const QColor toVisitColour(96, 96, 96);
const QColor skippedColour(64, 64, 64);
const QColor currentColour(0, 0, 0);

// Packs both coordinates into one hash key. Going through quint32 keeps a negative y from
// spreading its sign into the upper half: (1, -1) gives 0x00000001FFFFFFFF, so different positions
// never share a key.
quint64 PositionKey(qint32 x, qint32 y)
{
    return (quint64(quint32(x)) << 32) | quint32(y);
}

// The position of a record, read without a word (false where a field is not a whole number).
bool SilentPosition(const QString &record, QChar delimiter, qint32 &x, qint32 &y)
{
    // value() yields an empty string for a field the record does not have, so a short record fails
    // the number test instead of reading past the list.
    const QStringList fields = record.split(delimiter);
    bool xOk = false;
    bool yOk = false;
    x = TrimmedText(fields.value(2)).toInt(&xOk);
    y = TrimmedText(fields.value(3)).toInt(&yOk);
    return xOk && yOk;
}

} // namespace

// Works in four steps that build on each other: the pattern's points, the records laid over them,
// the current point, then the totals. A run without a slide gives empty content.
TCountMapContent TCountMapContent::Of(const TPointCountRun &run, const TCategoryNames &names)
{
    TCountMapContent content;
    const TMicroscopeSlide *slide = run.microscopeSlide;
    if (!slide)
        return content;
    content.aoi = slide->areaOfInterest;
    content.shape = slide->coverageShape;
    if (const TSteppingStage *stage = slide->steppingStage) {
        content.travel = TTravel::Of(*stage);
        content.stageX = stage->x;
        content.stageY = stage->y;
        content.micronsPerUnitX = stage->xIncrementInMicrons;
        content.micronsPerUnitY = stage->yIncrementInMicrons;
        content.finderCalibrated = TEnglandFinderCalibration::IsCalibrated(*stage);
        if (content.finderCalibrated)
            content.finder = TEnglandFinderCalibration::OfStage(*stage);
    }

    // The shorter list decides, so each point has both an x and a y.
    const int count = std::min(slide->stepsX.Count(), slide->stepsY.Count());
    content.patternPoints = count;
    QHash<quint64, int> &onPattern = content.onPattern;
    for (int i = 0; i < count; ++i) {
        TMapPoint point;
        point.number = i + 1;
        point.x = slide->stepsX.GetInteger(i);
        point.y = slide->stepsY.GetInteger(i);
        content.points << point;
        // Where two pattern points share a position the later index replaces the earlier, so a
        // record there marks the later point.
        onPattern.insert(PositionKey(point.x, point.y), i);
    }

    const TItemisedLog &itemised = run.ItemisedList();
    const QChar delimiter = run.Delimiter();
    const QChar skip = run.SkipChar();
    QHash<QChar, int> legendRow;
    for (int index = itemised.HeaderLines(); index < itemised.Count(); ++index) {
        const QString record = itemised.Line(index);
        qint32 x = 0;
        qint32 y = 0;
        // An unreadable record leaves no mark, but it still takes up a number, because
        // recordNumber is worked out from the line's index.
        if (!SilentPosition(record, delimiter, x, y))
            continue;
        const QChar key = RetrieveKeyFromRecord(record, delimiter);
        const auto at = onPattern.constFind(PositionKey(x, y));
        int p = at == onPattern.constEnd() ? -1 : at.value();
        // A record away from the pattern gets a point of its own with no pattern number. It is not
        // entered in onPattern, so a second record at the same place adds another point.
        if (p < 0) {
            TMapPoint offPattern;
            offPattern.x = x;
            offPattern.y = y;
            content.points << offPattern;
            p = int(content.points.size()) - 1;
        }
        // The reference is taken only after the append above, which may move the list's storage. A
        // later record at the same position overwrites an earlier one, so the last record decides
        // the key and the state.
        TMapPoint &point = content.points[p];
        point.key = key;
        point.recordIndex = index;
        point.recordNumber = index - itemised.HeaderLines() + 1;
        const bool skipped = !skip.isNull() && key == skip;
        point.state = skipped ? TMapPointState::skipped : TMapPointState::visited;
        // Skipped points and records without a key get no legend row. A record without a key still
        // counts as visited, and ColourOf paints it in the grey of points to visit.
        if (skipped || key.isNull())
            continue;
        if (!legendRow.contains(key)) {
            legendRow.insert(key, int(content.legend.size()));
            TMapLegendEntry entry;
            entry.key = key;
            entry.name = names.NameOf(QString(key));
            // Colours go by the order in which keys first appear and start again after twelve: the
            // thirteenth key shares the first one's colour.
            entry.colour = categoryColours[content.legend.size() % std::size(categoryColours)];
            content.legend << entry;
        }
    }

    // The point the count stands at: the next one the walk logs (an in-fill point past the
    // pattern's end lies on a pattern point's position, or beside the pattern).
    if (count > 0 && slide->iStep >= 0) {
        qint32 x = 0;
        qint32 y = 0;
        WalkPoint(*slide, slide->iStep, x, y);
        const auto at = onPattern.constFind(PositionKey(x, y));
        if (at != onPattern.constEnd()) {
            content.current = at.value();
        } else {
            TMapPoint beside;
            beside.x = x;
            beside.y = y;
            content.points << beside;
            content.current = int(content.points.size()) - 1;
        }
        // Overrides visited or skipped when the count stands on a point that already has a record;
        // its key and record number stay in place.
        content.points[content.current].state = TMapPointState::current;
    }

    // Counted from the final states: a key's count is its visited points on the map.
    for (const TMapPoint &point : content.points) {
        // The current point falls into none of these totals. With five pattern points, two of them
        // visited and the count at the third, toVisit is 2.
        if (point.state == TMapPointState::toVisit)
            ++content.toVisit;
        else if (point.state == TMapPointState::skipped)
            ++content.skipped;
        else if (point.state == TMapPointState::visited && legendRow.contains(point.key))
            ++content.legend[legendRow.value(point.key)].count;
    }
    return content;
}

// Expects the record to be in the log already and the slide's iStep to have moved on, since iStep
// is read as the next point. The argument point is the record's number, counted from 1. Each
// refusal comes before the first change, so after false the content is as it was and Of can build
// it anew.
bool TCountMapContent::Logged(const TPointCountRun &run, const TCategoryNames &names,
                              qint32 point, QChar key, qint32 x, qint32 y)
{
    const TMicroscopeSlide *slide = run.microscopeSlide;
    const auto at = onPattern.constFind(PositionKey(x, y));
    if (!slide || at == onPattern.constEnd() || patternPoints < 1)
        return false;
    const int logged = at.value();
    TMapPoint &p = points[logged];
    // A position that already holds a record is refused, because replacing it would also mean
    // taking the earlier key back out of the legend's count.
    if (p.recordIndex >= 0 || p.state == TMapPointState::visited ||
        p.state == TMapPointState::skipped)
        return false;
    qint32 nextX = 0;
    qint32 nextY = 0;
    WalkPoint(*slide, slide->iStep, nextX, nextY);
    const auto next = onPattern.constFind(PositionKey(nextX, nextY));
    // The next point must lie on the pattern and be either the one just logged or one still to
    // visit; otherwise marking it current would hide a record or upset the totals.
    if (next == onPattern.constEnd() || (next.value() != logged && points[next.value()].state != TMapPointState::toVisit))
        return false;

    // The point the count stood at, when it was not the one logged, is still to visit.
    if (current >= 0 && current != logged && points[current].recordIndex < 0 &&
        points[current].state == TMapPointState::current) {
        points[current].state = TMapPointState::toVisit;
        ++toVisit;
    }
    // Only a point that was counted as to visit leaves that total; if the count stood on it, it
    // was taken out when it became current.
    if (p.state == TMapPointState::toVisit)
        --toVisit;
    p.key = key;
    p.recordNumber = point;
    p.recordIndex = run.ItemisedList().HeaderLines() + point - 1;
    const QChar skip = run.SkipChar();
    const bool skippedPoint = !skip.isNull() && key == skip;
    p.state = skippedPoint ? TMapPointState::skipped : TMapPointState::visited;
    if (skippedPoint) {
        ++skipped;
    } else if (!key.isNull()) {
        int row = LegendRowOf(key);
        if (row < 0) {
            TMapLegendEntry entry;
            entry.key = key;
            entry.name = names.NameOf(QString(key));
            entry.colour = categoryColours[legend.size() % std::size(categoryColours)];
            legend << entry;
            row = int(legend.size()) - 1;
        }
        ++legend[row].count;
    }
    current = next.value();
    if (current != logged) {
        points[current].state = TMapPointState::current;
        // The new current point was still to visit, as checked above, so it leaves that total. In
        // the example of five points, logging the third and moving to the fourth takes toVisit
        // from 2 to 1.
        --toVisit;
    }
    if (const TSteppingStage *stage = slide->steppingStage) {
        stageX = stage->x;
        stageY = stage->y;
    }
    return true;
}

int TCountMapContent::LegendRowOf(QChar key) const
{
    for (int row = 0; row < legend.size(); ++row) {
        if (legend[row].key == key)
            return row;
    }
    return -1;
}

QColor TCountMapContent::ColourOf(QChar key) const
{
    for (const TMapLegendEntry &entry : legend) {
        if (entry.key == key)
            return entry.colour;
    }
    // Reached for a key without a legend row, such as the null key of a visited point.
    return toVisitColour;
}

QString TCountMapContent::NameOf(QChar key) const
{
    for (const TMapLegendEntry &entry : legend) {
        if (entry.key == key)
            return entry.name;
    }
    return QString();
}

QString TCountMapContent::HoverText(const TMapPoint &point) const
{
    // A point without a pattern number is one that was appended, either for a record elsewhere or
    // for a current position beside the pattern.
    QString text = point.number > 0
                       ? QStringLiteral("Point %1 of %2: ").arg(point.number).arg(patternPoints)
                       : QStringLiteral("Off the pattern: ");
    const QString name = NameOf(point.key);
    const QString keyText =
        name.isEmpty() ? QString(point.key) : QStringLiteral("%1 (%2)").arg(point.key).arg(name);
    switch (point.state) {
    case TMapPointState::toVisit:
        text += QStringLiteral("to visit");
        break;
    case TMapPointState::visited:
        text += QStringLiteral("%1, record %2").arg(keyText).arg(point.recordNumber);
        break;
    case TMapPointState::skipped:
        text += QStringLiteral("skipped, record %1").arg(point.recordNumber);
        break;
    case TMapPointState::current:
        text += QStringLiteral("the current point");
        break;
    }
    // The finder is filled in only for a calibrated stage, so the flag has to be tested before the
    // reference is asked for.
    text += finderCalibrated
                ? QStringLiteral("; England Finder ") + finder.Reference(point.x, point.y)
                : QStringLiteral("; England Finder not calibrated");
    return text;
}

// ---------------------------------------------------------------------------------------------
// Layout

TCountMapLayout::TCountMapLayout(QSize size, const TCountMapContent &mapContent)
    : content(mapContent)
{
    // The legend takes a fixed width on the right and the drawing gets the rest, but never less
    // than two pixels between its margins, however narrow the window.
    const int drawingWidth = std::max(size.width() - legendWidth, 2 * margin + 2);
    legend = QRect(drawingWidth, margin, size.width() - drawingWidth - margin,
                   size.height() - 2 * margin);
    double ratio = 1.0;
    if (content.IsDrawable()) {
        const bool micronsKnown = content.micronsPerUnitX > 0 && content.micronsPerUnitY > 0;
        // The panel's width to height as it is on the stage, not in units, since the two axes may
        // step differently. A travel of 3000 by 1000 units at 5 and 10 micrometres gives 3 * 0.5 =
        // 1.5. The qint64 keeps the subtraction from overflowing for extreme limits.
        ratio = double(qint64(content.travel.maxX) - content.travel.minX) /
                double(qint64(content.travel.maxY) - content.travel.minY) *
                (micronsKnown ? content.micronsPerUnitX / content.micronsPerUnitY : 1.0);
    }
    panel = FitSlidePanel(QSize(drawingWidth, size.height()), {margin, margin, margin, margin},
                          ratio);
}

QPoint TCountMapLayout::PixelOf(qint32 x, qint32 y) const
{
    return panel.topLeft() + PositionToPixel(x, y, content.travel, panel.size());
}

int TCountMapLayout::PointAt(QPoint pixel) const
{
    if (!content.IsDrawable())
        return -1;
    int nearest = -1;
    // Distances are compared squared. Starting one above reach squared lets a point exactly at
    // reach still count, and beyond it the result is -1. On a tie the lower index wins, so a
    // pattern point goes before one off the pattern.
    int nearestDistance = reach * reach + 1;
    for (int i = 0; i < content.points.size(); ++i) {
        const QPoint d = PixelOf(content.points[i].x, content.points[i].y) - pixel;
        const int distance = d.x() * d.x() + d.y() * d.y();
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QRect TCountMapLayout::SymbolRect(qint32 x, qint32 y) const
{
    // Must cover the largest symbol PaintPoint draws: the current point's ring has radius
    // pointRadius + 3 and a pen 2 wide, which reaches pointRadius + 4, and one more pixel leaves
    // room for smoothed edges. Enlarging a symbol there means enlarging this as well.
    const int half = pointRadius + 5;
    return QRect(PixelOf(x, y) - QPoint(half, half), QSize(2 * half + 1, 2 * half + 1));
}

// ---------------------------------------------------------------------------------------------
// Painting

namespace {

void PaintPoint(QPainter &painter, QPoint at, const TMapPoint &point,
                const TCountMapContent &content)
{
    const int r = TCountMapLayout::pointRadius;
    switch (point.state) {
    case TMapPointState::toVisit:
        painter.setPen(QPen(toVisitColour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at, r - 1, r - 1);
        break;
    case TMapPointState::visited:
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(content.ColourOf(point.key));
        painter.drawEllipse(at, r, r);
        break;
    case TMapPointState::skipped:
        painter.setPen(QPen(skippedColour, 1.5));
        painter.drawLine(at + QPoint(-r, -r), at + QPoint(r, r));
        painter.drawLine(at + QPoint(-r, r), at + QPoint(r, -r));
        break;
    // The ring is wider than the other symbols and left unfilled, so whatever lies beneath it
    // stays visible.
    case TMapPointState::current:
        painter.setPen(QPen(currentColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at, r + 3, r + 3);
        break;
    }
}

// One row of the legend: its symbol drawn as on the map, then its text.
void PaintLegendRow(QPainter &painter, int &y, const QRect &area, const TMapPoint &symbol,
                    const TCountMapContent &content, const QString &text)
{
    const int rowHeight = std::max(painter.fontMetrics().height(), 14) + 4;
    PaintPoint(painter, QPoint(area.left() + 10, y + rowHeight / 2), symbol, content);
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left() + 24, y, area.width() - 24, rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width() - 24));
    // y is the caller's running position, so rows stack in the order of the calls.
    y += rowHeight;
}

void PaintLegend(QPainter &painter, const QRect &area, const TCountMapContent &content)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    int y = area.top();
    // One symbol serves all the rows; its key matters only while the state is visited, where it
    // picks the colour.
    TMapPoint symbol;
    for (const TMapLegendEntry &entry : content.legend) {
        symbol.state = TMapPointState::visited;
        symbol.key = entry.key;
        const QString text = entry.name.isEmpty()
                                 ? QStringLiteral("%1: %2").arg(entry.key).arg(entry.count)
                                 : QStringLiteral("%1 %2: %3")
                                       .arg(entry.key)
                                       .arg(entry.name)
                                       .arg(entry.count);
        PaintLegendRow(painter, y, area, symbol, content, text);
    }
    y += 6;
    symbol.state = TMapPointState::toVisit;
    PaintLegendRow(painter, y, area, symbol, content,
                   QStringLiteral("to visit: %1").arg(content.toVisit));
    symbol.state = TMapPointState::skipped;
    PaintLegendRow(painter, y, area, symbol, content,
                   QStringLiteral("skipped: %1").arg(content.skipped));
    symbol.state = TMapPointState::current;
    PaintLegendRow(painter, y, area, symbol, content, QStringLiteral("the current point"));
    // The stage's cross, as the slide drawing shows it.
    const int rowHeight = std::max(painter.fontMetrics().height(), 14) + 4;
    // The stage has no point state, so its row is drawn by hand with the row height and offsets of
    // PaintLegendRow; the two have to change together.
    const QPoint cross(area.left() + 10, y + rowHeight / 2);
    painter.setPen(QPen(SlideColours::blue, 1));
    painter.drawLine(cross + QPoint(-4, 0), cross + QPoint(4, 0));
    painter.drawLine(cross + QPoint(0, -4), cross + QPoint(0, 4));
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left() + 24, y, area.width() - 24, rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("the stage"));
}

} // namespace

void PaintCountMap(QPainter &painter, QSize size, const TCountMapContent &content,
                   const QRect &region)
{
    const QRect whole(QPoint(0, 0), size);
    // An invalid region means the whole map. The layout below is still made from the full size, so
    // a partial repaint puts everything on the same pixels as a full one.
    const QRect area = region.isValid() ? region.intersected(whole) : whole;
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    const TCountMapLayout layout(size, content);
    if (content.IsDrawable() && !layout.Panel().isEmpty()) {
        // The travel, the area of interest and the stage's cross, drawn as the area-of-interest
        // windows draw them; the pattern's points over them.
        TSlideScene scene;
        scene.window = TSlideScene::wShowAreaOfInterest;
        scene.size = layout.Panel().size();
        scene.travel = content.travel;
        scene.currentX = content.stageX;
        scene.currentY = content.stageY;
        scene.aoi = content.aoi;
        scene.shape = content.shape;
        scene.bottomLeftSet = true;
        scene.topRightSet = true;
        if (area.intersects(layout.Panel())) {
            painter.save();
            // The scene is drawn from its own origin, so it needs the shift to the panel. The
            // restore after it matters because PixelOf already includes the panel's corner and
            // would otherwise be shifted twice.
            painter.translate(layout.Panel().topLeft());
            PaintSlideScene(painter, scene);
            painter.restore();
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Keeps symbols at the edge of the travel from spilling into the margin or the legend.
            painter.setClipRect(layout.Panel().intersected(area));
            for (const TMapPoint &point : content.points) {
                // A partial repaint leaves out points whose symbol lies wholly outside the area.
                // SymbolRect has to be generous enough here, or a symbol would be left cut at the
                // area's edge.
                if (area != whole && !layout.SymbolRect(point.x, point.y).intersects(area))
                    continue;
                PaintPoint(painter, layout.PixelOf(point.x, point.y), point, content);
            }
            painter.restore();
        }
    } else {
        painter.setPen(Qt::black);
        painter.drawText(whole.adjusted(8, 8, -TCountMapLayout::legendWidth, -8),
                         Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("The stage's travel is not known: the map cannot be "
                                        "drawn."));
    }
    // Drawn whether or not the map could be, so the totals show even when the travel is unknown.
    if (area.intersects(layout.Legend())) {
        painter.save();
        PaintLegend(painter, layout.Legend(), content);
        painter.restore();
    }
    painter.restore();
}

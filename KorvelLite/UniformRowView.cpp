/*
 * Places rows by arithmetic alone: a row's top is its number times the row height, less the scroll
 * bar's value, an offset in pixels. RowRect turns a row into viewport coordinates and indexAt goes
 * the other way. updateGeometries derives the bar's range from the row count, row height and
 * viewport height, so it has to run after one of these changes.
 */
#include "UniformRowView.h"
#include "LaidOutTextDelegate.h"
#include "SteadyScrollBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdlib>

TUniformRowView::TUniformRowView(QWidget *parent)
    : QAbstractItemView(parent), rowTexts(new TLaidOutTextDelegate(this))
{
    setItemDelegate(rowTexts);
    setVerticalScrollBar(new TSteadyScrollBar(Qt::Vertical, this));
    SetRowHeight(fontMetrics().height() + 4);
}

void TUniformRowView::setModel(QAbstractItemModel *model)
{
    rowTexts->Follow(model);
    QAbstractItemView::setModel(model);
}

void TUniformRowView::SetRowHeight(int height)
{
    // Kept at 1 or more because indexAt, moveCursor and paintEvent divide by it.
    rowHeight = std::max(1, height);
    verticalScrollBar()->setSingleStep(rowHeight);
    updateGeometries();
    viewport()->update();
}

int TUniformRowView::Rows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// A row scrolled out above gets a negative top: at height 20 and offset 50, row 1 starts at -30
// and row 3 at 10. The product is taken in 64 bits because in a long list it can pass the range of
// int.
QRect TUniformRowView::RowRect(int row) const
{
    return QRect(0, int(qint64(row) * rowHeight - verticalOffset()), viewport()->width(),
                 rowHeight);
}

int TUniformRowView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void TUniformRowView::ScrollToBottom()
{
    // Brought up to date first, or the maximum could still belong to an earlier row count.
    updateGeometries();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QRect TUniformRowView::visualRect(const QModelIndex &index) const
{
    return index.isValid() ? RowRect(index.row()) : QRect();
}

void TUniformRowView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int top = int(std::min<qint64>(INT_MAX, qint64(index.row()) * rowHeight));
    const int height = viewport()->height();
    const bool above = top < bar->value();
    // With height 20, a viewport of 90 and offset 100, row 9 ends at 200, past 190, so
    // EnsureVisible sets the bar to 200 - 90 = 110.
    const bool below = top + rowHeight > bar->value() + height;
    if (hint == PositionAtTop || (hint == EnsureVisible && above))
        bar->setValue(top);
    else if (hint == PositionAtBottom || (hint == EnsureVisible && below))
        bar->setValue(top + rowHeight - height);
    else if (hint == PositionAtCenter)
        bar->setValue(top - (height - rowHeight) / 2);
}

QModelIndex TUniformRowView::indexAt(const QPoint &point) const
{
    // Negative y is refused because adding the offset could find a row hidden above the viewport.
    if (!model() || point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return QModelIndex();
    const qint64 row = (qint64(point.y()) + verticalOffset()) / rowHeight;
    return row < Rows() ? model()->index(int(row), 0, rootIndex()) : QModelIndex();
}

QModelIndex TUniformRowView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = Rows();
    if (rows == 0)
        return QModelIndex();
    int row = currentIndex().isValid() ? currentIndex().row() : 0;
    // At least one row, so that the page keys still move in a viewport lower than a row.
    const int page = std::max(1, viewport()->height() / rowHeight);
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    default:
        break;
    }
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

void TUniformRowView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QModelIndex first = indexAt(rect.topLeft());
    const QModelIndex last = indexAt(rect.bottomRight());
    if (!first.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->select(QItemSelection(first, last.isValid() ? last : first), command);
}

QRegion TUniformRowView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    // One rectangle spans a whole range, since its rows lie edge to edge.
    for (const QItemSelectionRange &range : selection)
        region += RowRect(range.top()).united(RowRect(range.bottom()));
    return region;
}

void TUniformRowView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const qint64 total = qint64(Rows()) * rowHeight;
    bar->setPageStep(viewport()->height());
    // The maximum puts the last row at the viewport's bottom edge: 10 rows of 20 in a viewport of
    // 90 give 110. A list that fits gives 0.
    bar->setRange(0, int(std::clamp<qint64>(total - viewport()->height(), 0, INT_MAX)));
    QAbstractItemView::updateGeometries();
}

void TUniformRowView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    // The rows after the new ones move down: only from the first new row on is anything
    // different, and a row appended at the end is the only one painted.
    const QRect changed = RowRect(start).united(RowRect(Rows() - 1));
    // Empty when the new rows lie below the viewport, which then needs no painting.
    const QRect visible = changed.intersected(viewport()->rect());
    if (!visible.isEmpty())
        viewport()->update(QRect(0, visible.top(), viewport()->width(),
                                 viewport()->height() - visible.top()));
}

void TUniformRowView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
}

// The rows that stay in view are moved, not painted again: a list scrolled one row on each key
// paints only the row that comes into view.
void TUniformRowView::scrollContentsBy(int dx, int dy)
{
    // A jump of a full viewport or more leaves no painted row to reuse.
    if (dx == 0 && std::abs(dy) < viewport()->height())
        viewport()->scroll(0, dy);
    else
        viewport()->update();
}

void TUniformRowView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void TUniformRowView::paintEvent(QPaintEvent *event)
{
    if (!model())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // At height 20, offset 50 and a viewport of 90 this gives rows 2 to 7; row 7 starts exactly at
    // the lower edge, and the rectangle test below skips it.
    const int first = verticalOffset() / rowHeight;
    const int last = std::min(Rows() - 1, (verticalOffset() + viewport()->height()) / rowHeight);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = RowRect(row);
        if (!event->rect().intersects(option.rect))
            continue;
        // Set afresh for each row, or a selected state would carry over to the next.
        option.state = QStyle::State_Enabled;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

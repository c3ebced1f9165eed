#include "LaidOutTextDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <QtMath>

namespace {

quint64 CellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// What the stock delegate's style writes the text in: the highlighted-text colour on a
// selected cell, the text colour otherwise, of the group the cell's state gives.
QColor TextColour(const QStyleOptionViewItem &option)
{
    QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return option.palette.color(group, option.state & QStyle::State_Selected
                                           ? QPalette::HighlightedText
                                           : QPalette::Text);
}

} // namespace

TLaidOutTextDelegate::TLaidOutTextDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void TLaidOutTextDelegate::Follow(const QAbstractItemModel *model)
{
    for (QMetaObject::Connection &connection : followed)
        disconnect(connection);
    Forget();
    if (!model)
        return;
    followed[0] = connect(model, &QAbstractItemModel::dataChanged, this,
                          &TLaidOutTextDelegate::ForgetCells);
    followed[1] = connect(model, &QAbstractItemModel::modelReset, this,
                          &TLaidOutTextDelegate::Forget);
    followed[2] = connect(model, &QAbstractItemModel::layoutChanged, this,
                          &TLaidOutTextDelegate::Forget);
    followed[3] = connect(model, &QAbstractItemModel::rowsRemoved, this,
                          &TLaidOutTextDelegate::Forget);
    // A row appended at the end moves no other; one put in between moves all after it.
    followed[4] = connect(model, &QAbstractItemModel::rowsInserted, this,
                          [this, model](const QModelIndex &parent, int, int last) {
                              if (last != model->rowCount(parent) - 1)
                                  Forget();
                          });
}

void TLaidOutTextDelegate::Forget()
{
    kept.clear();
}

void TLaidOutTextDelegate::ForgetCells(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return Forget();
    // A change over more cells than are kept: sooner done by forgetting them all.
    const qint64 cells = qint64(bottomRight.row() - topLeft.row() + 1) *
                         (bottomRight.column() - topLeft.column() + 1);
    if (cells > mostKept)
        return Forget();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
            kept.remove(CellKey(row, column));
}

// One line of plain text written from the left, centred in the height, in the cell's own
// palette: anything else the stock delegate paints its own way. A text that may wrap is one line
// as long as it fits its cell, which paint checks.
bool TLaidOutTextDelegate::PaintsLikeTheStockDelegate(const QStyleOptionViewItem &option) const
{
    const auto others =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    if (option.features & others)
        return false;
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        return false;
    if (option.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter) ||
        option.direction != Qt::LeftToRight)
        return false;
    for (const QChar c : option.text) {
        if (c == QLatin1Char('\t') || c == QChar::LineSeparator || c == QLatin1Char('\n'))
            return false;
    }
    return true;
}

TLaidOutTextDelegate::TLayout TLaidOutTextDelegate::LayoutOf(const QString &text,
                                                             const QFont &font) const
{
    // The shares and changes of a count come back again and again: a text laid out for one
    // cell serves the next cell that shows it.
    const auto found = recentLayouts.constFind(text);
    if (found != recentLayouts.cend() && found->font == font)
        return *found;
    if (recentLayouts.size() >= mostKept)
        recentLayouts.clear();
    TLayout layout;
    layout.font = font;
    layout.laidOut = QStaticText(text);
    layout.laidOut.setTextFormat(Qt::PlainText);
    layout.laidOut.prepare(QTransform(), font);
    const QFontMetricsF metrics(font);
    layout.lineHeight = qCeil(metrics.ascent() + metrics.descent());
    ++layoutsMade;
    recentLayouts.insert(text, layout);
    return layout;
}

const TLaidOutTextDelegate::TKeptText &
TLaidOutTextDelegate::Kept(const QModelIndex &index, const QStyleOptionViewItem &cell) const
{
    if (kept.size() >= mostKept)
        kept.clear();
    TKeptText &entry = kept[CellKey(index.row(), index.column())];
    const bool newText = entry.layout.laidOut.text().isEmpty() || entry.text != cell.text ||
                         entry.layout.font != cell.font;
    if (newText) {
        entry.text = cell.text;
        entry.layout = LayoutOf(cell.text, cell.font);
    }
    // Where the text goes: the style finds it by laying the text out as well, so it is asked
    // once for each cell size, and for each text where the text's own size places it (a cell
    // whose selection covers only its text).
    if ((newText && !cell.showDecorationSelected) || entry.cellSize != cell.rect.size()) {
        const QWidget *widget = cell.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        entry.cellSize = cell.rect.size();
        entry.room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                         .adjusted(margin, 0, -margin, 0)
                         .translated(-cell.rect.topLeft());
    }
    return entry;
}

void TLaidOutTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!PaintsLikeTheStockDelegate(cell) || cell.text.isEmpty())
        return QStyledItemDelegate::paint(painter, option, index);
    const TKeptText &entry = Kept(index, cell);
    const QRect room = entry.room.translated(cell.rect.topLeft());
    // A text too long for its cell is elided or wrapped, as the stock delegate does it.
    if (entry.layout.laidOut.size().width() > room.width())
        return QStyledItemDelegate::paint(painter, option, index);

    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    painter->save();
    painter->setClipRect(cell.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    painter->setPen(TextColour(cell));
    painter->setFont(cell.font);
    painter->drawStaticText(
        QPointF(room.left(), room.top() + (room.height() - entry.layout.lineHeight) / 2),
        entry.layout.laidOut);
    painter->restore();
}

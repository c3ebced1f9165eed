#pragma once
// An item delegate for views of one-line texts that are painted again and again unchanged (the
// itemised records of a count, the cells of its cumulative table). It paints exactly what the
// stock delegate paints, but lays each cell's text out once and keeps it: shaping a line of text
// costs more than everything else in a cell's painting, and the stock delegate shapes it twice
// every time the cell is painted. A cell is laid out again as soon as its text differs from the
// one kept, so a changed record never shows its old text. Cells the stock delegate would elide
// or wrap, or draw with an icon, a check box or a focus frame, are left to it.

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

class TLaidOutTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TLaidOutTextDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Starts following model (the view's): the texts kept for it go when its rows move.
    void Follow(const QAbstractItemModel *model);
    // How many texts were laid out since the delegate was made (a text shown in several cells
    // is laid out once): a test's window on the cache.
    qint64 LayoutsMade() const { return layoutsMade; }
    int TextsKept() const { return int(kept.size()); }

private:
    struct TLayout
    {
        QFont font;
        QStaticText laidOut;
        // The line's height as the style centres it: ascent and descent, rounded up.
        int lineHeight = 0;
    };
    struct TKeptText
    {
        QString text;
        TLayout layout;
        // Where the style puts the text in a cell of that size, from the cell's top left.
        QSize cellSize;
        QRect room;
    };

    bool PaintsLikeTheStockDelegate(const QStyleOptionViewItem &option) const;
    TLayout LayoutOf(const QString &text, const QFont &font) const;
    const TKeptText &Kept(const QModelIndex &index, const QStyleOptionViewItem &cell) const;
    void Forget();
    void ForgetCells(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    // One entry per cell painted (a view shows a few dozen); emptied when it outgrows that
    // many pages of cells, so a count scrolled through from end to end keeps no more.
    static constexpr int mostKept = 4096;
    mutable QHash<quint64, TKeptText> kept;
    mutable QHash<QString, TLayout> recentLayouts;
    mutable qint64 layoutsMade = 0;
    QMetaObject::Connection followed[5];
};

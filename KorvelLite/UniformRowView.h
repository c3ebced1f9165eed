#pragma once
// A one-column list whose rows all have one height, for lists that grow to a million lines (the
// itemised records of a point count). Adding a row costs the same however long the list is: the
// stock views keep per-row layout (a table's header sections, a list's item positions) that they
// walk on every insertion, which at a million rows costs more than the rest of a key.

#include <QAbstractItemView>

class TLaidOutTextDelegate;

class TUniformRowView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit TUniformRowView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // What paints the rows: each row's text laid out once, until it changes.
    TLaidOutTextDelegate &RowTexts() const { return *rowTexts; }

    void SetRowHeight(int height);
    int RowHeight() const { return rowHeight; }
    void ScrollToBottom();

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int Rows() const;
    QRect RowRect(int row) const;

    TLaidOutTextDelegate *rowTexts;
    int rowHeight = 1;
};

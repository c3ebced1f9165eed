#pragma once
// A scroll bar that is painted again only when what it shows changes. A list that grows by a
// row on every key changes its bar's range (and, kept at its end, its value) on every key, but
// once the list is long the handle stays the same size at the same place: the stock bar would
// still paint itself whole each time, and its gradients cost more than the row that was added.
// The bar looks at itself once the changes of a step are over (the range grows before the value
// follows it, and the handle moves a pixel between the two), and before the window is painted.

#include <QScrollBar>
#include <QStyle>

class TSteadyScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit TSteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What the style draws a bar from: the numbers of the range and the value show only in
    // where the handle is (a bar with no range at all is drawn disabled).
    struct TLook
    {
        QRect rect;
        QRect handle;
        QStyle::State state;
        QStyle::SubControls active;
        bool empty = false;
        bool operator==(const TLook &other) const;
    };
    TLook Look() const;
    void UpdateIfLookChanged();

    TLook painted;
    bool everPainted = false;
    bool lookPending = false;
};

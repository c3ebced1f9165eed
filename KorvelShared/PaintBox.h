#pragma once
// A paint box: a plain area whose owner draws it on every repaint.

#include <QWidget>
#include <functional>

class QPainter;

class TPaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TPaintBox(QWidget *parent = nullptr);

    // Called with a painter on the box for every repaint.
    std::function<void(QPainter &)> onPaint;

protected:
    void paintEvent(QPaintEvent *event) override;
};

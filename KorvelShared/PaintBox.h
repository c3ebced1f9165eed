#pragma once
// A paint box: a plain area whose owner draws it on every repaint and may listen to the
// mouse on it.

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

class TPaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TPaintBox(QWidget *parent = nullptr);

    // Called with a painter on the box for every repaint. An error it raises ends that
    // painting; the box is left blank and the error is shown once, after the repaint, until
    // a painting succeeds again.
    std::function<void(QPainter &)> onPaint;
    // Any mouse button going down on the box, at that point of the box.
    std::function<void(Qt::MouseButton, QPoint)> onMouseDown;
    // The left button released over the box after it went down there.
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ReportPaintError(const QString &text);

    bool leftButtonDown = false;
    QString reportedPaintError;
};

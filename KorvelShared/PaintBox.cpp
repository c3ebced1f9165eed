#include "PaintBox.h"

#include "Dialogs.h"
#include "KorvelError.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <exception>

TPaintBox::TPaintBox(QWidget *parent) : QWidget(parent)
{
    // The owner paints every pixel; nothing of the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent *)
{
    if (!onPaint)
        return;
    QPainter painter(this);
    try {
        onPaint(painter);
        reportedPaintError.clear();
    } catch (const std::exception &error) {
        painter.fillRect(rect(), palette().window());
        ReportPaintError(ErrorText(error));
    }
}

// A message box opened inside a repaint would repaint the box again beneath it: the error is
// shown once the repaint is over, and only once while it lasts.
void TPaintBox::ReportPaintError(const QString &text)
{
    if (text == reportedPaintError)
        return;
    reportedPaintError = text;
    QMetaObject::invokeMethod(this, [text] { ShowError(text); }, Qt::QueuedConnection);
}

void TPaintBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        leftButtonDown = true;
    if (onMouseDown)
        onMouseDown(event->button(), event->position().toPoint());
    event->accept();
}

void TPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = leftButtonDown && rect().contains(event->position().toPoint());
    leftButtonDown = false;
    event->accept();
    if (click && onClick)
        onClick();
}

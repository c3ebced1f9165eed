#include "PaintBox.h"

#include <QPainter>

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
    onPaint(painter);
}

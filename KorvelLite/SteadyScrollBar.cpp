/*
 * Replaces the stock bar's immediate repaint with a delayed check of whether the bar would look
 * different. sliderChange queues the check, and UpdateIfLookChanged compares the present look with
 * the one paintEvent saved last, asking for a repaint only when they differ.
 */
#include "SteadyScrollBar.h"

#include <QStyleOptionSlider>

TSteadyScrollBar::TSteadyScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

bool TSteadyScrollBar::TLook::operator==(const TLook &other) const
{
    return rect == other.rect && handle == other.handle && state == other.state &&
           active == other.active && empty == other.empty;
}

TSteadyScrollBar::TLook TSteadyScrollBar::Look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    TLook look;
    look.rect = option.rect;
    look.handle = style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                          QStyle::SC_ScrollBarSlider, this);
    look.state = option.state;
    look.active = option.activeSubControls;
    look.empty = option.minimum == option.maximum;
    return look;
}

void TSteadyScrollBar::sliderChange(SliderChange change)
{
    // A bar that fades in and out shows itself on a change, whatever it looks like.
    const bool transient = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
    // Before the first paint there is no saved look to compare with, so the stock handling
    // applies.
    if (transient || !everPainted || !isVisible())
        return QScrollBar::sliderChange(change);
    // Further changes share the check already queued, which reads the state they end in.
    if (lookPending)
        return;
    lookPending = true;
    // Queued as a normal event: the window's paint request waits behind those.
    QMetaObject::invokeMethod(this, &TSteadyScrollBar::UpdateIfLookChanged, Qt::QueuedConnection);
}

void TSteadyScrollBar::UpdateIfLookChanged()
{
    // Cleared first, so that any later change can queue a new check.
    lookPending = false;
    if (!(Look() == painted))
        update();
}

void TSteadyScrollBar::paintEvent(QPaintEvent *event)
{
    painted = Look();
    everPainted = true;
    QScrollBar::paintEvent(event);
}

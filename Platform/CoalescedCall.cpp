/*
 * One flag folds repeated requests into a single zero-delay timer; it is cleared before the call,
 * which may then reschedule.
 */
#include "CoalescedCall.h"

#include <QTimer>

TCoalescedCall::TCoalescedCall(QObject *context, std::function<void()> call)
    : context(context), call(std::move(call))
{
}

void TCoalescedCall::Schedule()
{
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, context, [this] {
        if (!pending)
            return;
        pending = false;
        call();
    });
}

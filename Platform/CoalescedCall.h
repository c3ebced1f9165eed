#pragma once
// A call made once a burst of changes is over. A key changes the run's list, its table and its
// totals one after another; a window that follows them asks for its refresh at each change and
// is refreshed once, when the event loop runs again.

#include <QObject>
#include <functional>

class TCoalescedCall
{
public:
    // call runs on context's thread; it is dropped with context.
    TCoalescedCall(QObject *context, std::function<void()> call);

    // However often it is asked for before the event loop runs again, the call runs once.
    void Schedule();
    // The owner has done the work itself: a pending call is dropped.
    void Cancel() { pending = false; }
    bool Pending() const { return pending; }

private:
    QObject *context;
    std::function<void()> call;
    bool pending = false;
};

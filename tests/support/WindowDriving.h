#pragma once
// Driving a window as its user does: finding its controls by name, clicking buttons with the
// mouse and typing keys through the window system to whichever control holds the focus.

#include <QObject>
#include <QString>
#include <Qt>

class QWidget;

// The control of that name; the test stops when the window has none.
template <typename T> T *Child(QObject *window, const char *name)
{
    T *child = window->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s in %s", name, qPrintable(window->objectName()));
    return child;
}

// A left click in the middle of the named button.
void ClickButton(QWidget *window, const char *name);
// A key pressed and released as the keyboard gives it: to the window, which hands it to the
// control that holds the focus (or takes it itself when none does).
void TypeKey(QWidget *window, Qt::Key key, const QString &text = QString(),
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The window minimised and restored from the task bar, as the window system hands it the
// change: the window is hidden and shown again by the system, not by the program.
void MinimiseAndRestore(QWidget *window);

/*
 * Acts on a window through simulated input and state changes, so that the program's own event
 * handling runs as it would for a user.
 */
#include "WindowDriving.h"

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

void ClickButton(QWidget *window, const char *name)
{
    QAbstractButton *button = Child<QAbstractButton>(window, name);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void TypeKey(QWidget *window, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    // windowHandle() is null until the native window exists, so the window has to be shown first.
    QTest::sendKeyEvent(QTest::Click, window->windowHandle(), key, text, modifiers);
}

void MinimiseAndRestore(QWidget *window)
{
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    QTRY_VERIFY(window->isMinimized());
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    QTRY_VERIFY(!window->isMinimized() && window->isVisible());
}

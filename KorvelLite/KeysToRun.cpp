/*
 * Rebuilds a key event from its type, codes, modifiers, text and repeat data, and delivers it to
 * another widget before returning.
 */
#include "KeysToRun.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

void PassKeyOn(QWidget *run, const QKeyEvent *event)
{
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                   event->nativeVirtualKey(), event->nativeModifiers(), event->text(),
                   event->isAutoRepeat(), ushort(event->count()));
    QCoreApplication::sendEvent(run, &copy);
}

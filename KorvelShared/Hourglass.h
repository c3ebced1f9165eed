#pragma once
// The hour-glass cursor for as long as the object lives, over every window of the program.

#include <QCursor>
#include <QGuiApplication>

class THourglass
{
public:
    THourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QGuiApplication::restoreOverrideCursor(); }
    THourglass(const THourglass &) = delete;
    THourglass &operator=(const THourglass &) = delete;
};

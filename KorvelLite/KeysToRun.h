#pragma once
// The windows beside a point count (the statistics, the map) never keep a key from the run:
// a key pressed while one of them is active goes on to the run's window as if pressed there.

class QKeyEvent;
class QWidget;

void PassKeyOn(QWidget *run, const QKeyEvent *event);

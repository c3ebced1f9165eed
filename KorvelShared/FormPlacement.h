#pragma once
// Where the program's windows appear when they are shown.

#include <QSize>

class QWidget;

// Centred across the screen, 100 pixels from its top.
void CentreFormOnScreen(QWidget *form);
void CentreFormOnScreen(QWidget *form, QSize screen);
// Just right of the main window's left edge, 100 pixels down, kept on the screen; a window
// too big for the screen is reported in an information box.
void PlaceFormBesideMainForm(QWidget *form, const QWidget *mainForm);
void PlaceFormBesideMainForm(QWidget *form, const QWidget *mainForm, QSize screen);

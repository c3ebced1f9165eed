#pragma once
// The plain controls every window builds: made with their name (which is how tests and the
// layout check find them) and, for push buttons, without taking Enter for themselves.

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TPaintBox;

QLabel *CreateLabel(QWidget *parent, const char *name, const QString &caption = QString());
QLineEdit *CreateLineEdit(QWidget *parent, const char *name);
// A push button that Enter presses only when it is the dialog's default button.
QPushButton *CreatePushButton(QWidget *parent, const char *name, const QString &caption);
// A paint box that fills panel, whatever size the panel is given.
TPaintBox *CreateFillingPaintBox(QWidget *panel, const char *name);

#pragma once
// The controls that need more than a name (NamedControl gives every control its name): push
// buttons that leave Enter to the dialog's default button, and paint boxes filling a panel.

class QPushButton;
class QString;
class QWidget;
class TPaintBox;

// A push button that Enter presses only when it is the dialog's default button.
QPushButton *CreatePushButton(QWidget *parent, const char *name, const QString &caption);
// A paint box that fills panel, whatever size the panel is given.
TPaintBox *CreateFillingPaintBox(QWidget *panel, const char *name);

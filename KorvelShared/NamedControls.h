#pragma once
// Controls made with their object names (the names tests and the help find them by), and the
// button panel the dialogs share.

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

QLabel *NewLabel(QWidget *parent, const QString &name, const QString &text = QString());
QLineEdit *NewEdit(QWidget *parent, const QString &name);
QPushButton *NewButton(QWidget *parent, const QString &name, const QString &caption);

// "pnlButtons" with OK (the default button), Cancel and Help right-aligned, 8 pixels apart and
// 8 pixels from the right edge; leftButton, when given, sits at the left edge.
struct TDialogButtons
{
    QWidget *pnlButtons = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
TDialogButtons NewDialogButtons(QWidget *parent, QPushButton *leftButton = nullptr);

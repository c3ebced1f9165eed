#pragma once
// The controls every window makes the same way: named, so that the layout check and the
// tests find them by name.

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// A push button that takes the Return key only when it is made the window's default.
QPushButton *NamedButton(QWidget *parent, const QString &name, const QString &caption);
// A label, wrapped at word boundaries when wordWrap is set.
QLabel *NamedLabel(QWidget *parent, const QString &name, const QString &text = QString(),
                   bool wordWrap = false);

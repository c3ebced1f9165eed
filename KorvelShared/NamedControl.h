#pragma once
// Every control carries its name as its objectName, so that tests and the layout check find
// it: one way to create one.

#include <QLatin1String>
#include <QPushButton>
#include <QWidget>
#include <utility>

// A new T, child of parent, named name; arguments go before the parent, as Qt's own controls
// take them (QLabel(text, parent), QPushButton(text, parent), QLineEdit(parent)).
template <class T, class... TArgs>
T *NamedControl(QWidget *parent, const char *name, TArgs &&...args)
{
    auto *control = new T(std::forward<TArgs>(args)..., parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

// A named push button that takes the Return key only when it is made the window's default.
inline QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = NamedControl<QPushButton>(parent, name, caption);
    button->setAutoDefault(false);
    return button;
}

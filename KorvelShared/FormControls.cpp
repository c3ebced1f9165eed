#include "FormControls.h"

#include <QLabel>
#include <QPushButton>

QPushButton *NamedButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QLabel *NamedLabel(QWidget *parent, const QString &name, const QString &text, bool wordWrap)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(wordWrap);
    return label;
}

#include "NamedControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel *NewLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *NewEdit(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

QPushButton *NewButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

TDialogButtons NewDialogButtons(QWidget *parent, QPushButton *leftButton)
{
    TDialogButtons buttons;
    buttons.pnlButtons = new QWidget(parent);
    buttons.pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    buttons.btnOK = NewButton(buttons.pnlButtons, "btnOK", QStringLiteral("OK"));
    buttons.btnOK->setDefault(true);
    buttons.btnCancel = NewButton(buttons.pnlButtons, "btnCancel", QStringLiteral("Cancel"));
    buttons.btnHelp = NewButton(buttons.pnlButtons, "btnHelp", QStringLiteral("Help"));
    auto *layout = new QHBoxLayout(buttons.pnlButtons);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);
    if (leftButton) {
        leftButton->setParent(buttons.pnlButtons);
        layout->addWidget(leftButton);
    }
    layout->addStretch();
    layout->addWidget(buttons.btnOK);
    layout->addWidget(buttons.btnCancel);
    layout->addWidget(buttons.btnHelp);
    return buttons;
}

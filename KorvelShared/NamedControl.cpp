#include "NamedControl.h"

#include "PaintBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// A window's Help button also answers the desktop's help key (F1), as the main window's Help
// menu does; a shortcut object rather than the button's own shortcut, which a caption's "&"
// mnemonic already holds.
QPushButton *WithHelpKey(QPushButton *button)
{
    if (button->objectName() != QLatin1String(helpButtonName))
        return button;
    auto *shortcut = new QShortcut(QKeySequence::HelpContents, button);
    shortcut->setObjectName(QStringLiteral("helpKey"));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled())
            button->click();
    });
    return button;
}

} // namespace

const char *const helpButtonName = "btnHelp";

QPushButton *NamedButton(QWidget *parent, QAnyStringView name, const QString &caption)
{
    auto *button = NamedControl<QPushButton>(parent, name, caption);
    button->setAutoDefault(false);
    return WithHelpKey(button);
}

QPushButton *NamedAutoDefaultButton(QWidget *parent, QAnyStringView name, const QString &caption)
{
    return WithHelpKey(NamedControl<QPushButton>(parent, name, caption));
}

QPushButton *NamedButtonWithoutFocus(QWidget *parent, QAnyStringView name, const QString &caption)
{
    QPushButton *button = NamedButton(parent, name, caption);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void NameForAssistiveTools(QWidget *control, const QString &name)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(control->toolTip().isEmpty() ? name : control->toolTip());
}

QGroupBox *NamedRadioGroup(QWidget *parent, QAnyStringView name, const QString &title,
                           const QStringList &items, Qt::Orientation orientation,
                           QButtonGroup *&buttons)
{
    auto *group = NamedControl<QGroupBox>(parent, name, title);
    buttons = new QButtonGroup(group);
    auto *layout = new QBoxLayout(
        orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, group);
    const QString itemPrefix = group->objectName() + QStringLiteral("Item");
    for (int i = 0; i < items.size(); ++i) {
        auto *item = NamedControl<QRadioButton>(group, itemPrefix + QString::number(i), items[i]);
        buttons->addButton(item, i);
        layout->addWidget(item);
    }
    return group;
}

TPaintBox *NamedFillingPaintBox(QWidget *panel, QAnyStringView name)
{
    auto *box = NamedControl<TPaintBox>(panel, name);
    auto *fill = new QVBoxLayout(panel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(box);
    return box;
}

TDialogButtons NamedDialogButtons(QWidget *parent, QPushButton *leftButton)
{
    TDialogButtons buttons;
    buttons.pnlButtons = NamedControl<QWidget>(parent, "pnlButtons");
    buttons.btnOK = NamedAutoDefaultButton(buttons.pnlButtons, "btnOK", QStringLiteral("OK"));
    buttons.btnOK->setDefault(true);
    buttons.btnCancel =
        NamedAutoDefaultButton(buttons.pnlButtons, "btnCancel", QStringLiteral("Cancel"));
    buttons.btnHelp =
        NamedAutoDefaultButton(buttons.pnlButtons, helpButtonName, QStringLiteral("Help"));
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

#pragma once
// Every control carries its name as its objectName, so that tests, the help and the layout
// check find it. This is the one place that makes named controls: any plain control through
// NamedControl, and the controls whose making needs more than a name (push buttons, radio
// groups, a paint box that fills its panel, the dialogs' OK/Cancel/Help panel) through their
// own function.

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class TPaintBox;

// A new T, child of parent, named name; arguments go before the parent, as Qt's own controls
// take them (QLabel(text, parent), QGroupBox(title, parent), QLineEdit(parent)).
template <class T, class... TArgs>
T *NamedControl(QWidget *parent, QAnyStringView name, TArgs &&...args)
{
    auto *control = new T(std::forward<TArgs>(args)..., parent);
    control->setObjectName(name);
    return control;
}

// Push buttons differ in what Enter and the keyboard focus do with them; each window says
// which it wants by the function it calls. A button named helpButtonName ("btnHelp") made by
// any of them also answers F1 anywhere in its window, by clicking itself.
extern const char *const helpButtonName;

// Enter presses the window's default button, whichever button has the focus (auto-default
// off).
QPushButton *NamedButton(QWidget *parent, QAnyStringView name, const QString &caption);
// Qt's auto-default left as it is: in a dialog the button that has the focus takes Enter.
QPushButton *NamedAutoDefaultButton(QWidget *parent, QAnyStringView name, const QString &caption);
// Never takes the keyboard focus (and leaves Enter to the default button), so that every key
// pressed in the window reaches the window's own key handling: the point-counting run's.
QPushButton *NamedButtonWithoutFocus(QWidget *parent, QAnyStringView name, const QString &caption);

// What assistive tools say for a control that shows no text (an arrow button): name, and its
// hint (tool tip) as the description, or the name again when it has no hint. Call it after the
// hint is set.
void NameForAssistiveTools(QWidget *control, const QString &name);

// A radio group: the group box name, titled title, holding one radio button for each item,
// laid out one under the other (Qt::Vertical) or side by side (Qt::Horizontal). The buttons are
// named after the group ("radGrpLogModeItem0", "radGrpLogModeItem1", ...) and are numbered in
// buttons by their index, so that the checked item is known by its index.
QGroupBox *NamedRadioGroup(QWidget *parent, QAnyStringView name, const QString &title,
                           const QStringList &items, Qt::Orientation orientation,
                           QButtonGroup *&buttons);

// A paint box that fills panel, whatever size the panel is given.
TPaintBox *NamedFillingPaintBox(QWidget *panel, QAnyStringView name);

// "pnlButtons" with OK (the default button), Cancel and Help right-aligned, 8 pixels apart and
// 8 pixels from the right edge; leftButton, when given, sits at the left edge. The buttons
// keep Qt's auto-default.
struct TDialogButtons
{
    QWidget *pnlButtons = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
};
TDialogButtons NamedDialogButtons(QWidget *parent, QPushButton *leftButton = nullptr);

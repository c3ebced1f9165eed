#pragma once
// The layout self-check of a window as it stands on the screen: every control is named with
// its kind's prefix, visible sibling controls do not overlap and none is cut off by its
// container, the texts of labels, buttons, table headers and group titles fit their controls,
// a dialog with an OK button has a default button, a control that shows no text (an arrow
// button) has an accessible name and description, the description being its hint when it has
// one, and a Help button answers F1. Each problem found is one line that
// names the window and the control, for example
//   frmSlideConfigure.lblLength: text "Length (cm):" needs 74 px, has 60

#include <QStringList>

class QWidget;

QStringList CheckFormQuality(const QWidget *window);

// The checks one by one.
QStringList CheckControlNames(const QWidget *window);
QStringList CheckOverlaps(const QWidget *window);
QStringList CheckTextsFit(const QWidget *window);
QStringList CheckDefaultButton(const QWidget *window);
QStringList CheckAccessibleNames(const QWidget *window);
QStringList CheckHelpKey(const QWidget *window);

// The name's kind prefix ("btn", "radGrp", ...) when it has one, else the empty text.
QString KindPrefixOf(const QString &name);

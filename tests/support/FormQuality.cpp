/*
 * Walks a window's widget tree and returns what it finds wrong with names, geometry, texts, the
 * default button, screen reader texts and the F1 key, one line for each problem. CheckFormQuality
 * joins the lists of six checks that share no state, so they also work alone and in any order.
 * They get their controls from Controls, which flattens the tree with ChildControls and
 * HoldsControls; those two decide what counts as one control. Names are judged by the table in
 * Kinds. The window has to be shown and laid out first, because the overlap and text checks pass
 * over controls that are not visible.
 */
#include "FormQuality.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <vector>

namespace {

// A kind prefix and the Qt classes a control of that kind may be.
struct TKind
{
    const char *prefix;
    // One match is enough; a class derived from a listed one matches too.
    std::vector<const char *> classes;
    // Completes the sentence "... names a button" in a report, so it carries its own article.
    const char *names;
};

// The naming rules' prefixes. Images ("img") and memos ("memo") are named so in the window
// descriptions as well, their string grids are "strGrd" as often as "strGrid", and a splitter
// keeps the toolkit's own name ("Splitter1").
const std::vector<TKind> &Kinds()
{
    // Built on the first call and never changed afterwards, so the pointers that KindOf hands out
    // stay valid until the program ends.
    static const std::vector<TKind> kinds = [] {
        std::vector<TKind> k = {
            {"popUpMnu", {"QMenu"}, "a context menu"},
            {"bitBtn", {"QAbstractButton"}, "a glyph button"},
            {"strGrid", {"QAbstractItemView"}, "a string grid"},
            {"strGrd", {"QAbstractItemView"}, "a string grid"},
            {"radGrp", {"QGroupBox", "QFrame"}, "a radio group"},
            {"paint", {"QWidget"}, "a paint box"},
            {"memo", {"QTextEdit", "QPlainTextEdit"}, "a memo"},
            {"spin", {"QWidget"}, "spin buttons"},
            {"btn", {"QAbstractButton"}, "a button"},
            {"edt",
             {"QLineEdit", "QAbstractSpinBox", "QTextEdit", "QPlainTextEdit", "QComboBox"},
             "an edit box"},
            {"lbl", {"QLabel"}, "a label"},
            {"chk", {"QCheckBox"}, "a check box"},
            {"rad", {"QRadioButton", "QGroupBox", "QFrame"}, "a radio button or group"},
            {"cmb", {"QComboBox"}, "a drop-down list"},
            {"lst", {"QAbstractItemView"}, "a list"},
            {"grd", {"QAbstractItemView"}, "a grid"},
            {"grp", {"QGroupBox", "QFrame"}, "a group box"},
            {"pnl", {"QWidget"}, "a panel"},
            {"mnu", {"QMenu", "QMenuBar"}, "a menu"},
            {"txt", {"QLabel", "QLineEdit", "QTextEdit", "QPlainTextEdit"}, "a static text"},
            {"sts", {"QStatusBar", "QLabel"}, "a status bar"},
            {"img", {"QLabel", "QWidget"}, "an image"},
            {"Splitter", {"QSplitter"}, "a splitter"},
        };
        // The longest prefix decides ("radGrp" before "rad").
        std::stable_sort(k.begin(), k.end(), [](const TKind &a, const TKind &b) {
            // Two different prefixes of equal length cannot both begin the same name, so the order
            // among them does not matter.
            return qstrlen(a.prefix) > qstrlen(b.prefix);
        });
        return k;
    }();
    return kinds;
}

// Finds the kind by the first table entry that fits, which is the longest because of the sorting.
// "radGrpLogMode" meets "radGrp" before "rad" and so must be a group, not a single radio button.
// The result is null when no prefix fits.
const TKind *KindOf(const QString &name)
{
    for (const TKind &kind : Kinds()) {
        const QLatin1String prefix(kind.prefix);
        if (!name.startsWith(prefix))
            continue;
        if (name.size() == prefix.size())
            return &kind;
        // The prefix has to end where a new word begins: "lblLength" goes on with a capital and is
        // a label, while "memory" goes on with "r" and is not taken for a memo. A digit or an
        // underscore ends the prefix as well ("Splitter1"), and so does the end of the name.
        const QChar next = name.at(prefix.size());
        if (next.isUpper() || next.isDigit() || next == QLatin1Char('_'))
            return &kind;
    }
    return nullptr;
}

// Compares by class name through Qt's meta-object, which includes base classes: a QTableView
// passes as "strGrid" because it inherits QAbstractItemView. A subclass without Q_OBJECT is known
// here by its nearest base that has it.
bool IsOfKind(const QObject *object, const TKind &kind)
{
    return std::any_of(kind.classes.begin(), kind.classes.end(),
                       [object](const char *cls) { return object->inherits(cls); });
}

// An unnamed control is told by its class, so that a report still gives a hint of which one is
// meant.
QString Described(const QWidget *control)
{
    if (!control->objectName().isEmpty())
        return control->objectName();
    return QStringLiteral("<unnamed %1>").arg(QLatin1String(control->metaObject()->className()));
}

QString Where(const QWidget *window, const QWidget *control)
{
    return window->objectName() + QLatin1Char('.') + Described(control);
}

// Qt's own parts of a control: scroll bars, viewports, splitter handles and the like.
bool IsQtPart(const QWidget *widget)
{
    return widget->objectName().startsWith(QLatin1String("qt_")) || widget->inherits("QSizeGrip") ||
           widget->inherits("QSplitterHandle") || widget->inherits("QRubberBand") ||
           widget->inherits("QFocusFrame");
}

// Qt's composite controls are one control each; everything else may hold controls.
bool HoldsControls(const QWidget *widget)
{
    // Has to come before the list below: QScrollArea inherits QAbstractScrollArea, and would
    // otherwise count as a single control whose contents no check reaches.
    if (qobject_cast<const QScrollArea *>(widget) || qobject_cast<const QTabWidget *>(widget))
        return true;
    for (const char *cls :
         {"QAbstractScrollArea", "QComboBox", "QAbstractSpinBox", "QAbstractButton", "QLabel",
          "QLineEdit", "QMenuBar", "QTabBar", "QProgressBar", "QAbstractSlider"}) {
        if (widget->inherits(cls))
            return false;
    }
    return true;
}

// Lists the direct children that count as controls, without going deeper. Tab widgets and scroll
// areas keep their contents inside helper widgets of Qt's own, so these two are asked for their
// contents instead of for their child objects.
QList<const QWidget *> ChildControls(const QWidget *container)
{
    QList<const QWidget *> children;
    // The pages of all tabs are listed, not just the current one, so names on hidden pages are
    // checked too.
    if (const auto *tabs = qobject_cast<const QTabWidget *>(container)) {
        for (int i = 0; i < tabs->count(); ++i)
            children << tabs->widget(i);
        return children;
    }
    if (const auto *area = qobject_cast<const QScrollArea *>(container)) {
        if (area->widget())
            children << area->widget();
        return children;
    }
    for (QObject *object : container->children()) {
        const auto *widget = qobject_cast<const QWidget *>(object);
        // Dialogs and popups can be children of a widget in the object tree but are windows of
        // their own, with their own coordinates, so they are left out.
        if (widget && !widget->isWindow() && !IsQtPart(widget))
            children << widget;
    }
    return children;
}

// Goes depth first and appends to the caller's list: a control comes before its contents, and
// problems are therefore reported from the outside in. The container itself is not added.
void CollectControls(const QWidget *container, QList<const QWidget *> &controls)
{
    for (const QWidget *child : ChildControls(container)) {
        controls << child;
        if (HoldsControls(child))
            CollectControls(child, controls);
    }
}

QList<const QWidget *> Controls(const QWidget *window)
{
    QList<const QWidget *> controls;
    CollectControls(window, controls);
    return controls;
}

// The text as it is drawn: "&OK" shows "OK", "&&" one ampersand.
QString ShownText(QString text)
{
    // Pairs are set aside as a control character before single ampersands are removed, or both
    // halves of a pair would go as well. "Save && &Exit" becomes "Save \x01 &Exit", then "Save
    // \x01 Exit", and in the end "Save & Exit".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The dimension goes straight after "px", so it starts with a space: " of height" gives "needs 30
// px of height, has 20". Left empty, the figures are widths.
QString TooSmall(const QString &what, int needed, int has, const char *dimension = "")
{
    return QStringLiteral("%1 needs %2 px%3, has %4")
        .arg(what)
        .arg(needed)
        .arg(QLatin1String(dimension))
        .arg(has);
}

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Reports at most one problem for an object: no name, no known prefix, or a class that the prefix
// does not allow. The text in where is used just for the unnamed case, in which the caller has to
// describe the object some other way, a menu by its title for example.
void CheckName(const QWidget *window, const QObject *object, const QString &where,
               QStringList &problems)
{
    const QString name = object->objectName();
    if (name.isEmpty()) {
        problems << where + QStringLiteral(": has no name");
        return;
    }
    const TKind *kind = KindOf(name);
    if (!kind) {
        problems << window->objectName() + QLatin1Char('.') + name +
                        QStringLiteral(": the name has no kind prefix");
        return;
    }
    if (!IsOfKind(object, *kind))
        problems << window->objectName() + QLatin1Char('.') + name +
                        QStringLiteral(": is a %1, but \"%2\" names %3")
                            .arg(QLatin1String(object->metaObject()->className()),
                                 QLatin1String(kind->prefix), QLatin1String(kind->names));
}

// A radio group is one control, as its items are: they carry the group's name and their
// index ("radGrpLogModeItem1").
bool IsItemOfRadioGroup(const QWidget *control)
{
    // The group has to be the direct parent. With a group named "radGrpLogMode", a radio button
    // "radGrpLogModeItem1" is an item and needs no check of its own; one named "radFast" in the
    // same group is checked like other controls.
    const QWidget *group = control->parentWidget();
    if (!qobject_cast<const QRadioButton *>(control) || !qobject_cast<const QGroupBox *>(group))
        return false;
    const QString prefix = KindPrefixOf(group->objectName());
    return (prefix == QLatin1String("rad") || prefix == QLatin1String("radGrp")) &&
           control->objectName().startsWith(group->objectName() + QLatin1String("Item"));
}

// A menu of a part of Qt's own (the menu bar's menu of the entries that do not fit it), or
// of another window that the window owns.
bool BelongsElsewhere(const QObject *menu, const QWidget *window)
{
    // The walk goes up from the menu and stops at the window. Meeting another window or a part of
    // Qt's on the way means that the menu is not the window's to name.
    for (const QObject *o = menu->parent(); o && o != window; o = o->parent()) {
        const auto *widget = qobject_cast<const QWidget *>(o);
        if (widget && (IsQtPart(widget) || widget->isWindow()))
            return true;
    }
    // A tool button does not take ownership of the menu set on it, so the parents alone may not
    // show the link; the buttons are asked for their menus as well.
    const QList<QToolButton *> buttons = window->findChildren<QToolButton *>();
    return std::any_of(buttons.begin(), buttons.end(), [menu](const QToolButton *button) {
        return IsQtPart(button) && button->menu() == menu;
    });
}

// Menus and their entries are no child widgets in the sense of Controls, so they are gathered
// here: the window's own actions, then the actions of each menu found at any depth.
void CheckMenuNames(const QWidget *window, QStringList &problems)
{
    QList<QAction *> actions = window->actions();
    for (const QMenu *menu : window->findChildren<QMenu *>()) {
        if (BelongsElsewhere(menu, window))
            continue;

        CheckName(window, menu,
                  window->objectName() + QStringLiteral(".<unnamed menu ") +
                      Quoted(ShownText(menu->title())) + QLatin1Char('>'),
                  problems);
        actions << menu->actions();
    }
    for (const QAction *action : actions) {
        // An action that opens a submenu stands for that menu, which the loop above meets as a
        // QMenu of its own. Separators have nothing to name.
        if (action->isSeparator() || action->menu())
            continue;
        const QString where = window->objectName() + QStringLiteral(".<unnamed menu entry ") +
                              Quoted(ShownText(action->text())) + QLatin1Char('>');
        if (action->objectName().isEmpty()) {
            problems << where + QStringLiteral(": has no name");
        } else if (!action->objectName().startsWith(QLatin1String("mnu"))) {
            problems << window->objectName() + QLatin1Char('.') + action->objectName() +
                            QStringLiteral(": a menu entry's name begins with \"mnu\"");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Texts

void CheckLabel(const QWidget *window, const QLabel *label, QStringList &problems)
{
    // A label that shows a picture has no text to measure.
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    const QString what = QStringLiteral("text ") + Quoted(label->text());
    // Wrapped text adapts to the width it is given, so what can run short is the height at that
    // width.
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (label->height() < needed)
            problems << Where(window, label) + QStringLiteral(": ") +
                            TooSmall(what, needed, label->height(), " of height");
        return;
    }
    // Without wrapping, the hint is the room for the whole text, with the label's margins and
    // frame. Width is looked at first, and a label short in both directions gives one line.
    const QSize needed = label->minimumSizeHint();
    if (label->width() < needed.width())
        problems << Where(window, label) + QStringLiteral(": ") +
                        TooSmall(what, needed.width(), label->width());
    else if (label->height() < needed.height())
        problems << Where(window, label) + QStringLiteral(": ") +
                        TooSmall(what, needed.height(), label->height(), " of height");
}

// The room the style keeps around a button's text besides the text itself.
int ButtonPadding(const QAbstractButton *button)
{
    // The figures come from the button's own style, so the result follows the theme the test runs
    // under. Check boxes and radio buttons have an indicator and a gap beside the text instead of
    // a frame.
    const QStyle *style = button->style();
    if (qobject_cast<const QCheckBox *>(button))
        return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    if (qobject_cast<const QRadioButton *>(button))
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    // The frame counts on both sides, the margin once. With a frame of 2 and a margin of 6 the
    // padding is 10; an icon 16 wide adds 16 and a gap of 4, which makes 30.
    int padding = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) +
                  style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    if (!button->icon().isNull())
        padding += button->iconSize().width() + 4;
    return padding;
}

// Measures the text as drawn, without the mnemonic ampersands, which would make it seem wider than
// it is. Buttons without text are left to CheckAccessibleNames.
void CheckButton(const QWidget *window, const QAbstractButton *button, QStringList &problems)
{
    const QString text = ShownText(button->text());
    if (text.isEmpty())
        return;
    // A button of the program's own (a caption that wraps onto more lines) knows what it needs.
    if (button->metaObject()->className()[0] == 'T') {
        const QSize needed = button->minimumSizeHint();
        if (button->width() < needed.width() || button->height() < needed.height())
            problems << Where(window, button) + QStringLiteral(": ") +
                            TooSmall(QStringLiteral("text ") + Quoted(text), needed.width(),
                                     button->width());
        return;
    }
    // With these settings a tool button draws its icon or arrow and not its text, so the text
    // needs no room.
    if (const auto *tool = qobject_cast<const QToolButton *>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->arrowType() != Qt::NoArrow)
            return;
    }
    // Line breaks in the caption are kept when it is drawn, so the widest line sets the width and
    // the number of lines the height. "Start\nscan" has one break and so two lines; at a font
    // height of 15 it needs 30. Width and height are reported apart, so one button can give two
    // lines.
    const QFontMetrics metrics = button->fontMetrics();
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int needed = widest + ButtonPadding(button);
    if (button->width() < needed)
        problems << Where(window, button) + QStringLiteral(": ") +
                        TooSmall(QStringLiteral("text ") + Quoted(text), needed, button->width());
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    const int neededHeight = lines * metrics.height();
    if (button->height() < neededHeight)
        problems << Where(window, button) + QStringLiteral(": ") +
                        TooSmall(QStringLiteral("text ") + Quoted(text), neededHeight,
                                 button->height(), " of height");
}

void CheckGroupTitle(const QWidget *window, const QGroupBox *group, QStringList &problems)
{
    const QString title = ShownText(group->title());
    if (title.isEmpty())
        return;
    QFont font = group->font();
    const QFontMetrics metrics(font);
    const int margin = 8;
    // A title 60 wide needs 60 + 2 * 8 = 76. If the group can be checked, an indicator 13 wide and
    // a gap of 4 raise that to 93, and the band below, which leaves out the margins, is then 77
    // wide.
    int needed = metrics.horizontalAdvance(title) + 2 * margin;
    if (group->isCheckable())
        needed += group->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, group) + 4;
    if (group->width() < needed)
        problems << Where(window, group) + QStringLiteral(": ") +
                        TooSmall(QStringLiteral("title ") + Quoted(title), needed, group->width());
    // A control lying over the title hides it.
    const QRect titleBand(margin, 0, needed - 2 * margin, metrics.height());
    for (const QWidget *child : ChildControls(group)) {
        if (child->isVisible() && child->geometry().intersects(titleBand))
            problems << Where(window, child) + QStringLiteral(": covers the title of ") +
                            Described(group);
    }
}

// Compares each column's title with the width the column has now, so columns have to be sized
// before the check. Nothing is reported without a model, which is where the titles come from, or
// when the header is hidden.
void CheckHeader(const QWidget *window, const QAbstractItemView *view, const QHeaderView *header,
                 QStringList &problems)
{
    if (!header || header->isHidden() || !view->model())
        return;
    const QStyle *style = header->style();
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The sort indicator may come to any column that sorts on a click.
    const int indicator =
        header->isSortIndicatorShown() && header->sectionsClickable()
            ? style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin
            : 0;
    const QFontMetrics metrics = header->fontMetrics();
    // Logical indexes are what the model and sectionSize both expect, so the right title meets the
    // right width even after columns have been moved.
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const QString text =
            view->model()->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // A title 40 wide with a margin of 4 needs 48; a sort mark of 10 with its own margin adds
        // 14, which makes 62.
        const int needed = metrics.horizontalAdvance(text) + 2 * margin + indicator;
        const int has = header->sectionSize(logical);
        if (has < needed)
            problems << Where(window, view) + QStringLiteral(": column %1 ").arg(logical) +
                            TooSmall(QStringLiteral("header ") + Quoted(text), needed, has);
    }
}

} // namespace

QString KindPrefixOf(const QString &name)
{
    const TKind *kind = KindOf(name);
    return kind ? QLatin1String(kind->prefix) : QString();
}

QStringList CheckControlNames(const QWidget *window)
{
    QStringList problems;
    // The capital after the prefix is required: "frmSlideConfigure" passes, "frmain" does not.
    static const QRegularExpression windowName(QStringLiteral("^(frm|dlg)[A-Z]"));
    if (!windowName.match(window->objectName()).hasMatch())
        problems << Quoted(window->objectName()) +
                        QStringLiteral(": a window's name begins with \"frm\" or \"dlg\"");
    if (window->windowTitle().isEmpty())
        problems << window->objectName() + QStringLiteral(": has no caption");
    // Hidden controls are included here, unlike in the layout checks, since a name matters whether
    // or not the control is shown.
    for (const QWidget *control : Controls(window)) {
        if (!IsItemOfRadioGroup(control))
            CheckName(window, control, Where(window, control), problems);
    }
    CheckMenuNames(window, problems);
    return problems;
}

// Compares siblings only, container by container, because geometry is relative to the parent and a
// control always lies over its own container.
QStringList CheckOverlaps(const QWidget *window)
{
    QStringList problems;
    QList<const QWidget *> containers{window};
    for (const QWidget *control : Controls(window)) {
        if (HoldsControls(control))
            containers << control;
    }
    for (const QWidget *container : containers) {
        QList<const QWidget *> shown;
        for (const QWidget *child : ChildControls(container)) {
            // The parent test drops tab pages and the contents of scroll areas, whose parents are
            // Qt's inner widgets. Their positions are not in this container's coordinates, and
            // scrolled contents may rightly be larger than the area. What lies inside them is
            // still compared, since they are containers themselves.
            if (child->isVisible() && child->parentWidget() == container)
                shown << child;
        }
        const QRect inside(QPoint(0, 0), container->size());
        for (int i = 0; i < shown.size(); ++i) {
            const QRect place = shown[i]->geometry();
            // In a container 100 wide, a control at 40 with a width of 70 reaches pixel 109 and is
            // cut off, as the last one inside is 99. An empty rectangle takes up no pixels and
            // cannot be cut.
            if (!place.isEmpty() && !inside.contains(place))
                problems << Where(window, shown[i]) + QStringLiteral(": is cut off by ") +
                                (container == window ? QStringLiteral("the window")
                                                     : Described(container));
            // Starting after i keeps a control from being compared with itself and reports each
            // pair once, under the one that comes first among the children. Controls that merely
            // touch do not intersect.
            for (int j = i + 1; j < shown.size(); ++j) {
                if (place.intersects(shown[j]->geometry()))
                    problems << Where(window, shown[i]) + QStringLiteral(": overlaps ") +
                                    Described(shown[j]);
            }
        }
    }
    return problems;
}

// Picks the measurement by the control's class. Controls on tab pages that are not in front are
// not visible and go unmeasured, so a test that wants them checked has to switch to each page and
// call this again.
QStringList CheckTextsFit(const QWidget *window)
{
    QStringList problems;
    for (const QWidget *control : Controls(window)) {
        if (!control->isVisible())
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(control))
            CheckLabel(window, label, problems);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            CheckButton(window, button, problems);
        else if (const auto *group = qobject_cast<const QGroupBox *>(control))
            CheckGroupTitle(window, group, problems);
        else if (const auto *table = qobject_cast<const QTableView *>(control))
            CheckHeader(window, table, table->horizontalHeader(), problems);
        else if (const auto *tree = qobject_cast<const QTreeView *>(control))
            CheckHeader(window, tree, tree->header(), problems);
    }
    return problems;
}

// Gives one line at most, and applies to dialogs alone. The OK button is known by its shown text
// or by its name, so "&OK" counts as well. The default may be another button than OK; it is enough
// that there is one.
QStringList CheckDefaultButton(const QWidget *window)
{
    if (!qobject_cast<const QDialog *>(window))
        return {};
    bool hasOK = false;
    bool hasDefault = false;
    for (const QWidget *control : Controls(window)) {
        const auto *button = qobject_cast<const QPushButton *>(control);
        if (!button)
            continue;
        if (button->isVisible() && (ShownText(button->text()) == QLatin1String("OK") ||
                                    button->objectName() == QLatin1String("btnOK")))
            hasOK = true;
        if (button->isDefault())
            hasDefault = true;
    }
    if (hasOK && !hasDefault)
        return {window->objectName() + QStringLiteral(": has an OK button but no default button")};
    return {};
}

QStringList CheckAccessibleNames(const QWidget *window)
{
    QStringList problems;
    for (const QWidget *control : Controls(window)) {
        const auto *button = qobject_cast<const QAbstractButton *>(control);
        // isVisibleTo asks whether the button would show if the window did, so this check also
        // works on a window that is not on the screen. A text of blanks counts as no text.
        if (!button || !button->isVisibleTo(window) || !ShownText(button->text()).trimmed().isEmpty())
            continue;
        // What a screen reader hears, as the toolkit's accessibility layer reports it.
        QAccessibleInterface *accessible =
            QAccessible::queryAccessibleInterface(const_cast<QAbstractButton *>(button));
        // A button for which the toolkit gives no interface ends with empty texts and is reported
        // for both name and description.
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        const QString description =
            accessible ? accessible->text(QAccessible::Description) : QString();
        if (name.trimmed().isEmpty())
            problems << Where(window, button) + QStringLiteral(": shows no text and has no "
                                                               "accessible name");
        if (description.trimmed().isEmpty())
            problems << Where(window, button) + QStringLiteral(": shows no text and has no "
                                                               "accessible description");
        if (!button->toolTip().isEmpty() && description != button->toolTip())
            problems << Where(window, button) +
                            QStringLiteral(": accessible description %1 is not its hint %2")
                                .arg(Quoted(description), Quoted(button->toolTip()));
    }
    return problems;
}

// A window without a visible "btnHelp" passes.
QStringList CheckHelpKey(const QWidget *window)
{
    QStringList problems;
    for (const QWidget *control : Controls(window)) {
        if (control->objectName() != QLatin1String("btnHelp") || !control->isVisibleTo(window))
            continue;
        // The shortcut is looked for among the button's children, so one that belongs to the
        // window or to a menu entry does not count. The window context is needed for F1 to work
        // wherever the focus is in the window; with a narrower one it would depend on the focus.
        const QList<QShortcut *> shortcuts = control->findChildren<QShortcut *>();
        const bool answersF1 =
            std::any_of(shortcuts.begin(), shortcuts.end(), [](const QShortcut *shortcut) {
                return shortcut->isEnabled() &&
                       shortcut->context() == Qt::WindowShortcut &&
                       shortcut->keys().contains(QKeySequence(Qt::Key_F1));
            });
        if (!answersF1)
            problems << Where(window, control) + QStringLiteral(": F1 does not press it");
    }
    return problems;
}

QStringList CheckFormQuality(const QWidget *window)
{
    // An empty list means that all six checks passed. The lists are joined in this fixed order, so
    // the lines come grouped by check and not by control.
    return CheckControlNames(window) + CheckOverlaps(window) + CheckTextsFit(window) +
           CheckDefaultButton(window) + CheckAccessibleNames(window) + CheckHelpKey(window);
}

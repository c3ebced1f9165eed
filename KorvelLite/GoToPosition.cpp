/*
 * Keeps three ways of giving a stage position in step and moves the stage by the one in force.
 * Whatever fills the coordinate fields, be it typing, a reference left or a stored name, passes
 * through their change handlers, which set targetX and targetY and make movementBasis absolute. A
 * coordinate field that is left updates the reference in turn. Go To then acts on movementBasis,
 * not on the checked radio button, so the two can differ. SetUp has to supply the slide first;
 * without it the conversions and moves do nothing or report an error.
 */
#include "GoToPosition.h"

#include "DelphiRules.h"
#include "EnglandFinderGrid.h"
#include "Dialogs.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "SteppingStage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>

namespace {

// The one test of a coordinate's text, shared by typing, leaving a field, enabling Go To and the
// move itself, so that they agree on what a whole number is.
bool ToInteger(const QLineEdit *field, qint32 &value)
{
    return Delphi::TryStrToInt(field->text(), value);
}

QString PointText(qint32 x, qint32 y)
{
    return QStringLiteral("(%1, %2)").arg(x).arg(y);
}

// Leaving a field for another control of the window; the window itself losing the focus is
// no leaving.
bool IsLeaving(QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // Switching to another window or opening a popup, such as a field's context menu, also sends
    // FocusOut. Counted as leaving, it would reset a half-typed coordinate and show a message
    // while the operator is still at work in the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Keys that may be pressed on the name list without the message that names cannot be edited.
// Modifiers are included because each arrives as a key press of its own, before the key it goes
// with.
bool MovesBetweenControls(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

// These values are compared with the button group's checkedId and passed to its button(), so they
// must match the ids of the radio buttons, in the order the captions are given in CreateModeGroup.
enum TSelectMode { smAbsoluteCoords = 0, smEnglandFinder = 1, smNamedPosition = 2 };

} // namespace

TfrmGoToPosition::TfrmGoToPosition(QWidget *parent) : TSlidePositionDialog(parent)
{
    setObjectName(QStringLiteral("frmGoToPosition"));
    setWindowTitle(QStringLiteral("KorvelLite : Go To Position"));
    // The panels must exist before the layout below takes them. The order they are created in also
    // gives the default Tab order.
    CreateModeGroup();
    CreateAbsoluteGroup();
    CreateEnglandFinderGroup();
    CreateNamedPositionGroup();
    CreateButtonsPanel();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(radGrpSelectMode);
    layout->addWidget(grpAbsoluteCoordinates);
    layout->addWidget(grpEnglandFinder);
    layout->addWidget(grpNamedPosition);
    layout->addStretch();
    layout->addWidget(pnlButtons);
    resize(430, 360);
}

// ---------------------------------------------------------------------------------------------
// Controls

void TfrmGoToPosition::CreateModeGroup()
{
    radGrpSelectMode =
        NamedRadioGroup(this, "radGrpSelectMode", QStringLiteral("Choose Selection Mode:"),
                        {QStringLiteral("Absolute Coords"), QStringLiteral("England Finder"),
                         QStringLiteral("Named Position")},
                        Qt::Horizontal, selectModeItems);
    // idClicked answers to a click and not to setChecked, so SelectMode can move the mark without
    // running the handler; code that wants the mode applied calls the handler itself.
    connect(selectModeItems, &QButtonGroup::idClicked, this,
            &TfrmGoToPosition::radGrpSelectModeClick);
}

void TfrmGoToPosition::CreateAbsoluteGroup()
{
    grpAbsoluteCoordinates = NamedControl<QGroupBox>(
        this, "grpAbsoluteCoordinates", QStringLiteral("Absolute (intrinsic) Coordinates: "));
    edtX = NamedControl<QLineEdit>(grpAbsoluteCoordinates, "edtX");
    edtY = NamedControl<QLineEdit>(grpAbsoluteCoordinates, "edtY");
    edtX->setEnabled(false);
    edtY->setEnabled(false);
    auto *row = new QHBoxLayout(grpAbsoluteCoordinates);
    row->addWidget(NamedControl<QLabel>(grpAbsoluteCoordinates, "lblX", QStringLiteral("x")));
    row->addWidget(edtX);
    row->addSpacing(16);
    row->addWidget(NamedControl<QLabel>(grpAbsoluteCoordinates, "lblY", QStringLiteral("y")));
    row->addWidget(edtY);
    // Leaving a field is noticed in eventFilter; without the filter neither the check of the
    // number nor the update of the reference would run.
    for (QLineEdit *field : {edtX, edtY})
        field->installEventFilter(this);
    // textChanged also fires for setText, unlike textEdited. ShowPosition relies on this to carry
    // its numbers into targetX and targetY.
    connect(edtX, &QLineEdit::textChanged, this, &TfrmGoToPosition::edtXChange);
    connect(edtY, &QLineEdit::textChanged, this, &TfrmGoToPosition::edtYChange);
}

void TfrmGoToPosition::CreateEnglandFinderGroup()
{
    grpEnglandFinder = NamedControl<QGroupBox>(this, "grpEnglandFinder",
                                               QStringLiteral("\"England Finder\" Coordinates: "));
    edtEnglandRef = NamedControl<QLineEdit>(grpEnglandFinder, "edtEnglandRef");
    edtEnglandRef->setEnabled(false);
    edtEnglandRef->installEventFilter(this);
    lblCoordsIn = NamedControl<QLabel>(grpEnglandFinder, "lblCoordsIn");
    lblCoordsOut = NamedControl<QLabel>(grpEnglandFinder, "lblCoordsOut");
    auto *grid = new QGridLayout(grpEnglandFinder);
    grid->addWidget(
        NamedControl<QLabel>(grpEnglandFinder, "lblEnglandRef", QStringLiteral("England Reference")), 0,
        0);
    grid->addWidget(edtEnglandRef, 0, 1);
    grid->addWidget(NamedControl<QLabel>(grpEnglandFinder, "lblEnglandRefExample",
                                QStringLiteral("e.g. K34/3")),
                    0, 2);
    grid->addWidget(lblCoordsIn, 1, 0);
    grid->addWidget(lblCoordsOut, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Fires for text set by the program too, so the two labels also follow a reference worked out
    // from the coordinates.
    connect(edtEnglandRef, &QLineEdit::textChanged, this, &TfrmGoToPosition::edtEnglandRefChange);
}

void TfrmGoToPosition::CreateNamedPositionGroup()
{
    grpNamedPosition =
        NamedControl<QGroupBox>(this, "grpNamedPosition", QStringLiteral("Named Position: "));
    cmbNamedPosition = NamedControl<QComboBox>(grpNamedPosition, "cmbNamedPosition");
    cmbNamedPosition->setEditable(true);
    // The list holds the stored names only; what is typed never becomes an entry.
    cmbNamedPosition->setInsertPolicy(QComboBox::NoInsert);
    cmbNamedPosition->setEnabled(false);
    cmbNamedPosition->installEventFilter(this);
    // The name list sits 8 pixels from the left of its group and is 16 pixels narrower.
    auto *fill = new QVBoxLayout(grpNamedPosition);
    fill->setContentsMargins(8, fill->contentsMargins().top(), 8, fill->contentsMargins().bottom());
    fill->addWidget(cmbNamedPosition);
    // Fires whenever the index changes, by the operator or by code; places that must not apply the
    // entry block the signals first.
    connect(cmbNamedPosition, &QComboBox::currentIndexChanged, this,
            &TfrmGoToPosition::cmbNamedPositionChange);
}

void TfrmGoToPosition::CreateButtonsPanel()
{
    pnlButtons = NamedControl<QWidget>(this, "pnlButtons");
    btnGoTo = NamedButton(pnlButtons, "btnGoTo", QStringLiteral("Go To"));
    btnClose = NamedButton(pnlButtons, "btnClose", QStringLiteral("Close"));
    btnHelp = NamedButton(pnlButtons, "btnHelp", QStringLiteral("Help"));
    // Help 8 pixels from the right edge, Close 8 pixels left of it.
    auto *layout = new QHBoxLayout(pnlButtons);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(8);
    layout->addWidget(btnGoTo);
    layout->addStretch();
    layout->addWidget(btnClose);
    layout->addWidget(btnHelp);
    connect(btnGoTo, &QPushButton::clicked, this, &TfrmGoToPosition::btnGoToClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmGoToPosition::btnCloseClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmGoToPosition::btnHelpClick);
}

// ---------------------------------------------------------------------------------------------
// Set-up, showing and the modes

bool TfrmGoToPosition::SetUp(TMicroscopeSlide *slide)
{
    bool result = false;
    // Filling the list selects an entry without applying it: the stage's own position is the
    // one shown first.
    const QSignalBlocker quiet(cmbNamedPosition);
    cmbNamedPosition->clear();
    try {
        if (!slide) {
            ShowWarning(QStringLiteral("Arrived in frmGoToPosition.Setup without a valid "
                                       "microscopeSlide object; please contact VNT."));
        } else {
            // Set before any field is filled, because the change handlers called by setText use it
            // for the conversion. It stays set when the missing stage below throws, so later
            // handlers that need the stage test for it again.
            mscopeSlide = slide;
            if (!slide->steppingStage)
                throw EKorvelError(QStringLiteral("mscopeSlide.steppingStage is nil"));
            const TSteppingStage &stage = *slide->steppingStage;
            targetX = stage.x;
            targetY = stage.y;
            ShowPosition(targetX, targetY);
            edtEnglandRef->setText(slide->EnglandFinderReference(targetX, targetY));
            cmbNamedPosition->addItems(slide->namedPosition);
            // The slide's list is added in its own order, and the index later serves as the number
            // of the stored point.
            cmbNamedPosition->setCurrentIndex(slide->namedPosition.isEmpty() ? -1 : 0);
            movementBasis = mbAbsoluteCoordinates;
            SelectMode(smAbsoluteCoords);
            // Checking the button emits no idClicked, so the handler is called here to enable the
            // right fields and to set shownMode.
            radGrpSelectModeClick();
            result = true;
        }
        // Takes the focus from edtX, where the mode handler put it. This is reached after the
        // missing-slide warning as well, though the result is then false.
        btnGoTo->setFocus();
    } catch (const std::exception &error) {
        ShowError(ErrorText(error));
        result = false;
        btnClose->setFocus();
    }
    return result;
}

void TfrmGoToPosition::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored; only a show asked for by the program counts.
    if (!event->spontaneous())
        FormShow();
}

// The layouts keep Help at the right, Close beside it and the name list inside its group
// whatever the size; showing only brings the Go To button up to date.
void TfrmGoToPosition::FormShow()
{
    EnableGoTo();
}

int TfrmGoToPosition::SelectedMode() const
{
    return selectModeItems->checkedId();
}

void TfrmGoToPosition::SelectMode(int index)
{
    // button() gives null for an id the group does not have, and the mark then stays where it was.
    if (QAbstractButton *item = selectModeItems->button(index))
        item->setChecked(true);
}

// Enables the fields of the chosen mode and disables the others. In each case the field is enabled
// before setFocus, as a disabled control cannot take the focus, and movementBasis is set after the
// focus has moved, because leaving a coordinate field makes the basis absolute.
void TfrmGoToPosition::radGrpSelectModeClick()
{
    switch (SelectedMode()) {
    case smAbsoluteCoords:
        edtX->setEnabled(true);
        edtY->setEnabled(true);
        edtEnglandRef->setEnabled(false);
        cmbNamedPosition->setEnabled(false);
        edtX->setFocus();
        movementBasis = mbAbsoluteCoordinates;
        shownMode = smAbsoluteCoords;
        break;
    case smEnglandFinder:
        edtX->setEnabled(false);
        edtY->setEnabled(false);
        edtEnglandRef->setEnabled(true);
        cmbNamedPosition->setEnabled(false);
        edtEnglandRef->setFocus();
        movementBasis = mbEnglandFinder;
        shownMode = smEnglandFinder;
        break;
    case smNamedPosition: {
        if (cmbNamedPosition->count() == 0) {
            ShowMessage(QStringLiteral("There are no named positions currently stored"));
            // The mode stays what it was, and so does its button: the one whose field is
            // enabled (Go To may already move by the coordinates a reference gave).
            SelectMode(shownMode);
            break;
        }
        edtX->setEnabled(false);
        edtY->setEnabled(false);
        edtEnglandRef->setEnabled(false);
        cmbNamedPosition->setEnabled(true);
        // A selected entry wins over text typed over it, since typing alone does not change
        // currentIndex. The typed text counts only when nothing is selected.
        const QString name = cmbNamedPosition->currentIndex() >= 0
                                 ? cmbNamedPosition->itemText(cmbNamedPosition->currentIndex())
                                 : cmbNamedPosition->currentText();
        {
            // The entry is applied once, below, as a change of the list would apply it.
            const QSignalBlocker quiet(cmbNamedPosition);
            // MatchFixedString ignores case, so a typed "slide edge" finds a stored "Slide Edge".
            // A name that is not stored gives -1, and cmbNamedPositionChange then returns without
            // touching the coordinates.
            cmbNamedPosition->setCurrentIndex(
                cmbNamedPosition->findText(name, Qt::MatchFixedString));
        }
        cmbNamedPositionChange();
        cmbNamedPosition->setFocus();
        // Has to follow cmbNamedPositionChange, which sets the basis to absolute.
        movementBasis = mbNamedPosition;
        shownMode = smNamedPosition;
        break;
    }
    // checkedId is -1 when no button is checked, which ends up here.
    default:
        ShowMessage(QStringLiteral("Unexpected value of radGrpSelectMode.ItemIndex"));
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The fields

void TfrmGoToPosition::EnableGoTo()
{
    qint32 x = 0;
    qint32 y = 0;
    // Asked in every mode, as the coordinate fields keep their numbers while disabled. With "5650"
    // in x and an empty y, Go To is off.
    btnGoTo->setEnabled(ToInteger(edtX, x) && ToInteger(edtY, y));
}

void TfrmGoToPosition::CoordinateChanged(QLineEdit *field, qint32 &target)
{
    qint32 value = 0;
    // Text that is not a number leaves the target at its last valid value: replacing 5650 by "abc"
    // keeps 5650, which CoordinateLeft can then put back.
    if (ToInteger(field, value)) {
        target = value;
        movementBasis = mbAbsoluteCoordinates;
    }
    EnableGoTo();
}

void TfrmGoToPosition::edtXChange()
{
    CoordinateChanged(edtX, targetX);
}

void TfrmGoToPosition::edtYChange()
{
    CoordinateChanged(edtY, targetY);
}

void TfrmGoToPosition::CoordinateLeft(QLineEdit *field, qint32 &target, const QString &warning)
{
    qint32 value = 0;
    if (ToInteger(field, value)) {
        target = value;
        movementBasis = mbAbsoluteCoordinates;
        // Done on leaving and not at each key, so the reference does not run through the squares
        // of half-typed numbers.
        ShowTargetAsReference();
        return;
    }
    ShowMessage(warning);
    // Setting the text runs the change handler, which reads the number back and brings Go To up to
    // date.
    field->setText(QString::number(target));
}

void TfrmGoToPosition::edtXExit()
{
    CoordinateLeft(edtX, targetX, QStringLiteral("Illegal x-coordinate; resetting."));
}

void TfrmGoToPosition::edtYExit()
{
    CoordinateLeft(edtY, targetY, QStringLiteral("Illegal y-coordinate; resetting."));
}

void TfrmGoToPosition::ShowTargetAsReference()
{
    // Runs only the reference's change handler, not its exit handler. The exact coordinates are
    // therefore not replaced by those converted back from the reference.
    if (mscopeSlide)
        edtEnglandRef->setText(mscopeSlide->EnglandFinderReference(targetX, targetY));
}

void TfrmGoToPosition::ShowPosition(qint32 x, qint32 y)
{
    // When the text differs, each call runs the field's change handler, which stores the target
    // and makes the basis absolute. Text that is already the same emits nothing.
    edtX->setText(QString::number(x));
    edtY->setText(QString::number(y));
}

void TfrmGoToPosition::edtEnglandRefChange()
{
    lblCoordsIn->setText(PointText(targetX, targetY));
    if (mscopeSlide) {
        qint32 x = 0;
        qint32 y = 0;
        // The result is not tested, because a half-typed reference is normal here. Only the label
        // is written; the target and the coordinate fields wait until the field is left.
        mscopeSlide->EnglandFinderToAbsoluteCoords(edtEnglandRef->text(), x, y);
        lblCoordsOut->setText(PointText(x, y));
    }
    EnableGoTo();
}

// A reference beyond the travel is not taken over as the target: the stage would stop at the
// edge of its travel, in another square.
void TfrmGoToPosition::edtEnglandRefExit()
{
    // Turns "k34/3" into "K34/3" before the conversion; the change handler runs again if the text
    // differs.
    edtEnglandRef->setText(edtEnglandRef->text().toUpper());
    qint32 x = 0;
    qint32 y = 0;
    // A reference that cannot be converted is left without a message here and leaves the
    // coordinates alone; Go To reports it when the basis is still the reference.
    if (!mscopeSlide || !mscopeSlide->steppingStage ||
        !mscopeSlide->EnglandFinderToAbsoluteCoords(edtEnglandRef->text(), x, y))
        return;
    const QString outside =
        EnglandFinderOutsideTravel(*mscopeSlide->steppingStage, edtEnglandRef->text(), x, y);
    // An empty text means that the position lies within the travel. Taking it over makes the basis
    // absolute when the numbers change, so a Go To click that follows moves by edtX and edtY.
    if (outside.isEmpty())
        ShowPosition(x, y);
    else
        ShowMessage(outside);
}

void TfrmGoToPosition::cmbNamedPositionChange()
{
    if (!mscopeSlide || cmbNamedPosition->currentIndex() < 0)
        return;
    QString name;
    qint32 x = 0;
    qint32 y = 0;
    // The list index is the point's number. It holds because the list is filled from namedPosition
    // and nothing is inserted or sorted afterwards; changing that would fetch another point.
    if (mscopeSlide->GetSavedPoint(cmbNamedPosition->currentIndex(), name, x, y)) {
        ShowPosition(x, y);
        // Set here as well, since ShowPosition emits no change when the fields already show these
        // numbers.
        movementBasis = mbAbsoluteCoordinates;
    }
}

void TfrmGoToPosition::cmbNamedPositionKeyDown()
{
    ShowMessage(QStringLiteral("You cannot edit the name of a saved position in this version."));
}

bool TfrmGoToPosition::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the key before the list does. The message does not consume the key: the
    // event still goes on to the base class below.
    if (watched == cmbNamedPosition && event->type() == QEvent::KeyPress &&
        !MovesBetweenControls(static_cast<QKeyEvent *>(event)))
        cmbNamedPositionKeyDown();
    // By this time the field holds its final text, so the exit handlers can read it directly.
    if (IsLeaving(event)) {
        if (watched == edtX)
            edtXExit();
        else if (watched == edtY)
            edtYExit();
        else if (watched == edtEnglandRef)
            edtEnglandRefExit();
    }
    return TSlidePositionDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TfrmGoToPosition::MoveTo(qint32 x, qint32 y)
{
    try {
        // Anything thrown here or by the stage becomes a message, so it does not escape into Qt's
        // event handling and the dialog stays open for another try.
        if (!mscopeSlide || !mscopeSlide->steppingStage)
            throw EKorvelError(QStringLiteral("mscopeSlide.steppingStage is nil"));
        mscopeSlide->steppingStage->MoveTo(x, y);
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("TfrmGoToPosition.btnGoToClick error: ") + ErrorText(error));
    }
}

void TfrmGoToPosition::btnGoToClick()
{
    if (!mscopeSlide || !mscopeSlide->steppingStage)
        return;
    const TSteppingStage &stage = *mscopeSlide->steppingStage;
    qint32 x = 0;
    qint32 y = 0;
    switch (movementBasis) {
    case mbAbsoluteCoordinates:
        // Reads the fields again and not targetX and targetY, which may still hold an older valid
        // number when the text is no longer one.
        if (ToInteger(edtX, x) && ToInteger(edtY, y))
            MoveTo(x, y);
        else
            ShowMessage(QStringLiteral("Both x and y must be specified as integer values, in the "
                                       "range [0, %1], [0, %2]")
                            .arg(stage.maxExtensionX)
                            .arg(stage.maxExtensionY));
        break;
    case mbEnglandFinder: {
        // Reached when no change of the coordinates has made the basis absolute since the mode was
        // chosen. The reference is converted and checked against the travel again, as its text may
        // not have passed through the exit handler.
        if (!mscopeSlide->EnglandFinderToAbsoluteCoords(edtEnglandRef->text(), x, y)) {
            ShowMessage(QStringLiteral("Invalid EnglandFinder reference"));
            break;
        }
        const QString outside = EnglandFinderOutsideTravel(stage, edtEnglandRef->text(), x, y);
        if (outside.isEmpty())
            MoveTo(x, y);
        else
            ShowMessage(outside);
        break;
    }
    // Holds from choosing the mode until another entry is picked; that pick fills the fields and
    // makes the basis absolute, so the next move goes through the first case.
    case mbNamedPosition: {
        QString name;
        if (mscopeSlide->GetSavedPoint(cmbNamedPosition->currentIndex(), name, x, y))
            MoveTo(x, y);
        else
            ShowMessage(QStringLiteral("Invalid save point"));
        break;
    }
    default:
        ShowMessage(QStringLiteral("Unrecognised movement basis"));
        break;
    }
}

void TfrmGoToPosition::btnCloseClick()
{
    close();
}

void TfrmGoToPosition::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("frmGoToPosition"));
    // Leaves no control of the dialog with the focus after help was asked for; focusWidget is null
    // when none had it. A coordinate or reference field that loses it this way counts as left.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

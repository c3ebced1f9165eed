/*
 * Runs the dialog that saves the stage's position under a typed name. SetUp has to come first,
 * since it keeps the slide pointer that the other methods use and fills the position labels. Each
 * time the program shows the window, the name box is emptied and focused. OK then adds a new point
 * or, once the operator confirms, moves the existing point of that name. The stored coordinates
 * are read from the stage when OK is pressed, not taken from the labels.
 */
#include "StorePosition.h"

#include "Dialogs.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "SteppingStage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>

namespace {

// Turns a missing stage into an exception, so callers can use the reference without a check; SetUp
// and btnOKClick both catch it and show its text.
const TSteppingStage &StageOf(const TMicroscopeSlide &slide)
{
    if (!slide.steppingStage)
        throw EKorvelError(QStringLiteral("mscopeSlide.steppingStage is nil"));
    return *slide.steppingStage;
}

} // namespace

TfrmStorePosition::TfrmStorePosition(QWidget *parent) : TSlidePositionDialog(parent)
{
    setObjectName(QStringLiteral("frmStorePosition"));
    setWindowTitle(QStringLiteral("KorvelLite: Store Position"));
    lblName = NamedControl<QLabel>(this, "lblName", QStringLiteral("Name"));
    edtName = NamedControl<QLineEdit>(this, "edtName");
    edtName->setToolTip(QStringLiteral(
        "Type a name for this position or comment explaining why it is interesting"));
    lblName->setBuddy(edtName);
    lblCurrentX = NamedControl<QLabel>(this, "lblCurrentX");
    lblCurrentY = NamedControl<QLabel>(this, "lblCurrentY");
    lblEnglandFinderReference = NamedControl<QLabel>(this, "lblEnglandFinderReference");

    pnlButtons = NamedControl<QWidget>(this, "pnlButtons");
    btnCancel = NamedButton(pnlButtons, "btnCancel", QStringLiteral("Cancel"));
    btnOK = NamedButton(pnlButtons, "btnOK", QStringLiteral("OK"));
    // Makes Enter in the name box press OK.
    btnOK->setDefault(true);
    btnHelp = NamedButton(pnlButtons, "btnHelp", QStringLiteral("Help"));
    // From the right: Help 8 pixels from the edge, then OK and Cancel 8 pixels apart.
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnHelp);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(12, 12, 12, 6);
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(lblCurrentX, 1, 0, 1, 2);
    grid->addWidget(lblCurrentY, 2, 0, 1, 2);
    grid->addWidget(lblEnglandFinderReference, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    // Extra height goes between the labels and the buttons, which stay at the bottom edge.
    layout->addStretch();
    layout->addWidget(pnlButtons);
    resize(360, 150);

    connect(btnOK, &QPushButton::clicked, this, &TfrmStorePosition::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmStorePosition::btnHelpClick);
}

bool TfrmStorePosition::SetUp(TMicroscopeSlide *slide)
{
    try {
        if (!slide) {
            // Forgetting the slide of an earlier call makes btnOKClick skip the storing.
            mscopeSlide = nullptr;
            ShowWarning(QStringLiteral("Arrived in frmStorePosition.Setup without a valid "
                                       "microscopeSlide object; please contact VNT."));
            return false;
        }
        mscopeSlide = slide;
        const TSteppingStage &stage = StageOf(*slide);
        lblCurrentX->setText(QStringLiteral("Current X = ") + QString::number(stage.x));
        lblCurrentY->setText(QStringLiteral("Current Y = ") + QString::number(stage.y));
        lblEnglandFinderReference->setText(QStringLiteral("England Finder Reference:  = ") +
                                           slide->EnglandFinderReference(stage.x, stage.y));
        return true;
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("Error in TfrmStorePosition.Setup: ") + ErrorText(error));
        return false;
    }
}

void TfrmStorePosition::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // Leaving them out keeps a half-typed name from being cleared.
    if (!event->spontaneous())
        FormShow();
}

void TfrmStorePosition::FormShow()
{
    edtName->clear();
    edtName->setFocus();
}

// Needs mscopeSlide to be set, which both callers make sure of. Blanks count: "vein" finds a
// stored "Vein", but "vein " with a blank at its end does not.
int TfrmStorePosition::IndexOfName(const QString &name) const
{
    const QStringList &names = mscopeSlide->namedPosition;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TfrmStorePosition::btnOKClick()
{
    // The name is kept exactly as typed, blanks included; a name of blanks alone is no name,
    // since the positions file could not give it back at the next start.
    const QString name = edtName->text();
    if (!TrimmedText(name).isEmpty() && mscopeSlide) {
        try {
            StoreCurrentPosition(name);
        } catch (const std::exception &error) {
            ShowError(QStringLiteral("TfrmStorePosition.btnOKClick error: ") + ErrorText(error));
        }
    }
    // The dialog closes as accepted in every case: after storing, with a blank name, after a
    // refused over-write and after a reported error.
    accept();
}

void TfrmStorePosition::StoreCurrentPosition(const QString &name)
{
    const TSteppingStage &stage = StageOf(*mscopeSlide);
    const int index = IndexOfName(name);
    if (index < 0) {
        mscopeSlide->AddSavedPoint(name, stage.x, stage.y);
        return;
    }
    if (!Confirm(QStringLiteral("This name is already in use; over-write?")))
        return;
    // The index found in namedPosition is used for both coordinate lists, so the three must stay
    // in the same order. The name is left alone: storing "vein" over "Vein" changes the
    // coordinates and keeps the old spelling.
    mscopeSlide->savedPtX.SetInteger(index, stage.x);
    mscopeSlide->savedPtY.SetInteger(index, stage.y);
}

void TfrmStorePosition::keyPressEvent(QKeyEvent *event)
{
    // With no control focused (as after Help) the window takes Enter itself.
    if (!focusWidget() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // QDialog's own handling is bypassed here, because it would press the default OK button at
        // once.
        FormKeyPress(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Moves the focus and stores nothing. A name already in use puts it on OK, so that the next Enter
// leads to the over-write question; any other text, or none, puts it back in the name box.
void TfrmStorePosition::FormKeyPress(QKeyEvent *event)
{
    event->accept();
    const QString trimmed = TrimmedText(edtName->text());
    if (!trimmed.isEmpty() && mscopeSlide && IndexOfName(trimmed) >= 0)
        btnOK->setFocus();
    else
        edtName->setFocus();
}

void TfrmStorePosition::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("frmStorePosition"));
    // Leaves the window with no focused control, the state in which keyPressEvent handles Enter
    // itself.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

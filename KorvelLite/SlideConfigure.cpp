/*
 * Lets the operator edit a slide's number of steps, step sizes, slide size and shape, writing
 * valid entries into the slide while the dialog is still open. SetUp() must come first; showing
 * the dialog then saves the slide's values and fills the boxes, and Cancel writes the saved values
 * back. The micron and increment boxes of an axis convert into each other through their change
 * handlers. The doingSetUp flag keeps step and size handlers from storing anything while boxes are
 * filled or the dialog closes, and typingBox tells which box of a pair leads.
 */
#include "SlideConfigure.h"
#include "ValidatedFields.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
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
#include <QVBoxLayout>
#include <exception>

namespace {

QLineEdit *CreateEdit(QWidget *parent, const char *name)
{
    auto *edit = NamedControl<QLineEdit>(parent, name);
    edit->setFixedWidth(80);
    return edit;
}

QString Trimmed(const QLineEdit *box)
{
    return TrimmedText(box->text());
}

// Keys the dialog acts on rather than the box: moving to the next control, OK and Cancel. They
// are no typing in the box, so the value a box held before the operator typed in it survives
// leaving it with the keyboard, and its exit handler still sees the value as changed.
bool IsDialogKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

TfrmSlideConfigure::TfrmSlideConfigure(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSlideConfigure"));
    setWindowTitle(QStringLiteral("KorvelLite: Configure Slide"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CreateSlideGroup(), 1);
    layout->addWidget(CreateButtonsPanel());
    resize(487, 302);
    // Comes last because it connects and watches the widgets the two panels have just created.
    ConnectHandlers();
}

QGroupBox *TfrmSlideConfigure::CreateSlideGroup()
{
    auto *group =
        NamedControl<QGroupBox>(this, "grpConfigureSlide", QStringLiteral("Configure slide"));
    auto *grid = new QGridLayout(group);

    lblNSteps = NamedControl<QLabel>(group, "lblNSteps", QStringLiteral("Number of steps"));
    edtNSteps = CreateEdit(group, "edtNSteps");
    grid->addWidget(lblNSteps, 0, 0);
    grid->addWidget(edtNSteps, 0, 1);
    grid->addWidget(
        NamedControl<QLabel>(group, "lblLeaveBlank",
                             QStringLiteral("(leave blank to determine from AoI and step size)")),
        0, 2, 1, 3);

    grid->addWidget(NamedControl<QLabel>(group, "lblStepSize", QStringLiteral("Step sizes")), 1, 0);
    grid->addWidget(NamedControl<QLabel>(group, "lblStepSizeX", QStringLiteral("x-step")), 1, 1);
    lblStepSizeY = NamedControl<QLabel>(group, "lblStepSizeY", QStringLiteral("y-step"));
    grid->addWidget(lblStepSizeY, 1, 2);
    edtStepSizeX_microns = CreateEdit(group, "edtStepSizeX_microns");
    edtStepSizeY_microns = CreateEdit(group, "edtStepSizeY_microns");
    lblCmStepY = NamedControl<QLabel>(group, "lblCmStepY", QStringLiteral("microns"));
    grid->addWidget(edtStepSizeX_microns, 2, 1);
    grid->addWidget(edtStepSizeY_microns, 2, 2);
    grid->addWidget(lblCmStepY, 2, 3);
    edtStepSizeXincs = CreateEdit(group, "edtStepSizeXincs");
    edtStepSizeYincs = CreateEdit(group, "edtStepSizeYincs");
    lblIncrements = NamedControl<QLabel>(group, "lblIncrements", QStringLiteral("increments"));
    grid->addWidget(edtStepSizeXincs, 3, 1);
    grid->addWidget(edtStepSizeYincs, 3, 2);
    grid->addWidget(lblIncrements, 3, 3);
    grid->addWidget(NamedControl<QLabel>(
                        group, "lblStepSizeIfBlank",
                        QStringLiteral("(leave blank to determine from AoI and no. of steps)")),
                    4, 1, 1, 4);

    grid->addWidget(NamedControl<QLabel>(group, "lblSlideSize", QStringLiteral("Slide size")), 5,
                    0);
    grid->addWidget(NamedControl<QLabel>(group, "lblLength", QStringLiteral("Length (x-axis)")), 5,
                    1);
    grid->addWidget(NamedControl<QLabel>(group, "lblHeight", QStringLiteral("Height (y-axis)")), 5,
                    2);
    edtLength = CreateEdit(group, "edtLength");
    edtHeight = CreateEdit(group, "edtHeight");
    grid->addWidget(edtLength, 6, 1);
    auto *times = NamedControl<QLabel>(group, "lblX", QStringLiteral("X"));
    grid->addWidget(edtHeight, 6, 2);
    grid->addWidget(NamedControl<QLabel>(group, "lblCm", QStringLiteral("cm.")), 6, 3);
    grid->addWidget(times, 6, 0, Qt::AlignRight);

    grid->addWidget(
        NamedControl<QLabel>(group, "lblAoIShape", QStringLiteral("Area of Interest (AoI) shape:")),
        7, 0, 1, 2);
    cmbAoIShape = NamedControl<QComboBox>(group, "cmbAoIShape");
    // The order of the texts has to follow the values of TCoverageShape, because
    // cmbAoIShapeChange() turns the item's index straight into a shape. The texts must also equal
    // what CoverageShapeName() gives, or FormShow() finds no item for the slide's shape.
    cmbAoIShape->addItems({QStringLiteral("Rectangular"), QStringLiteral("Single Line"),
                           QStringLiteral("Elliptical"), QStringLiteral("Oversize rectangle")});
    grid->addWidget(cmbAoIShape, 7, 2, 1, 2);

    radGrpHandlingSkips = NamedRadioGroup(
        group, "radGrpHandlingSkips",
        QStringLiteral("Where to put extra points if too many points are skipped:"),
        {QStringLiteral("Keep the step size the same and use an infill pattern if necessary"),
         QStringLiteral("After each skip, re-adjust the step size to fit all remaining points")},
        Qt::Vertical, handlingSkipsItems);
    // The group is hidden from the operator, yet its buttons stay in use: FormShow() checks one of
    // them and btnOKClick() reads the checked one.
    radGrpHandlingSkips->hide();
    grid->addWidget(radGrpHandlingSkips, 8, 0, 1, 5);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(9, 1);
    return group;
}

QWidget *TfrmSlideConfigure::CreateButtonsPanel()
{
    auto *panel = NamedControl<QWidget>(this, "pnlButtons");
    btnOK = NamedButton(panel, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnCancel = NamedButton(panel, "btnCancel", QStringLiteral("Cancel"));
    btnHelp = NamedButton(panel, "btnHelp", QStringLiteral("Help"));
    // Right-aligned with 8 pixels between the buttons and after the last.
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(btnOK);
    layout->addWidget(btnCancel);
    layout->addWidget(btnHelp);
    return panel;
}

void TfrmSlideConfigure::ConnectHandlers()
{
    // textChanged also fires when the program sets a text, not just on typing. The step boxes rely
    // on this: writing the converted value into the second box of an axis runs that box's own
    // handler, which stores it.
    connect(edtNSteps, &QLineEdit::textChanged, this, &TfrmSlideConfigure::edtNStepsChange);
    connect(edtStepSizeX_microns, &QLineEdit::textChanged, this,
            &TfrmSlideConfigure::edtStepSizeX_micronsChange);
    connect(edtStepSizeXincs, &QLineEdit::textChanged, this,
            &TfrmSlideConfigure::edtStepSizeXincsChange);
    connect(edtStepSizeY_microns, &QLineEdit::textChanged, this,
            &TfrmSlideConfigure::edtStepSizeY_micronsChange);
    connect(edtStepSizeYincs, &QLineEdit::textChanged, this,
            &TfrmSlideConfigure::edtStepSizeYincsChange);
    // Only the operator's choice changes the shape; showing the slide's shape does not.
    connect(cmbAoIShape, &QComboBox::activated, this, &TfrmSlideConfigure::cmbAoIShapeChange);
    connect(handlingSkipsItems, &QButtonGroup::idClicked, this,
            &TfrmSlideConfigure::radGrpHandlingSkipsClick);
    fieldChecks = new TValidatedFields(this);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSlideConfigure::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSlideConfigure::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmSlideConfigure::btnHelpClick);
    // The boxes have no signal for a key going down, and leaving them must be told apart by
    // reason, so eventFilter() watches both events for these seven boxes.
    for (QLineEdit *box : {edtNSteps, edtStepSizeX_microns, edtStepSizeXincs, edtStepSizeY_microns,
                           edtStepSizeYincs, edtLength, edtHeight})
        box->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Set-up and showing

void TfrmSlideConfigure::SetUp(TSteppingStage *sStage, TMicroscopeSlide *mSSlide)
{
    // Stays true from here until FormShow() has filled the boxes, so that step size handlers
    // running in between leave the slide alone.
    doingSetUp = true;
    KORVEL_ASSERT_AT_LINE(mSSlide, QStringLiteral("mSSlide is nil"), 111);
    KORVEL_ASSERT_AT_LINE(sStage, QStringLiteral("steppingStage is nil"), 113);
    // The dialog works on the caller's slide and stage themselves, not on copies, so both must
    // live for as long as it is open.
    microscopeSlide = mSSlide;
    steppingStage = sStage;
    modified = false;
    // Reads the shape from the slide, so it has to follow the assignment above.
    EnableStepYControls();
}

void TfrmSlideConfigure::showEvent(QShowEvent *event)
{
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Filling the boxes again then would also take the half-edited values as the
    // entry values, and Cancel could no longer bring back the real ones.
    if (!event->spontaneous()) {
        try {
            FormShow();
        } catch (const std::exception &error) {
            ShowMessage(QStringLiteral("TfrmSlideConfigure.FormShow error: ") +
                        QString::fromUtf8(error.what()));
            // The dialog is up whatever failed: its boxes must still take what is typed.
            doingSetUp = false;
        }
    }
    QDialog::showEvent(event);
}

void TfrmSlideConfigure::FormShow()
{
    KORVEL_ASSERT_AT_LINE(microscopeSlide, QStringLiteral("microscopeSlide is nil"), 201);
    TMicroscopeSlide &slide = *microscopeSlide;
    // Has to come before the boxes are filled: setting the text of edtNSteps runs its change
    // handler, which has no doingSetUp test and writes nTarget.
    RememberEntryValues();
    // A box left over from the last showing would make IsTypingIn() answer for the wrong box, and
    // refusals from that showing no longer apply to the new texts.
    typingBox = nullptr;
    fieldChecks->AcceptAll();

    int shapeItem = -1;
    // An unknown shape, or a name that is not among the items, leaves the index at -1, which shows
    // the combo box without a choice.
    if (slide.coverageShape != csUnknown)
        shapeItem = cmbAoIShape->findText(TMicroscopeSlide::CoverageShapeName(slide.coverageShape),
                                          Qt::MatchExactly);
    cmbAoIShape->setCurrentIndex(shapeItem);

    const int shown = handlingSkipsItems->button(slide.handlingSkips) ? slide.handlingSkips : 0;
    handlingSkipsItems->button(shown)->setChecked(true);
    handlingSkipsItems->button(0)->setChecked(true);
    slide.handlingSkips = 0;

    // A count of zero stands for "not given" and is shown as an empty box.
    edtNSteps->setText(slide.nTarget > 0 ? QString::number(slide.nTarget) : QString());
    edtLength->setText(RealText(slide.slideLength));
    edtHeight->setText(RealText(slide.slideHeight));
    ShowStepSizes();
    // Cleared only after ShowStepSizes(): until then the change handlers must not convert the
    // texts back and store rounded values in the slide.
    doingSetUp = false;
}

// Takes two sets of values. Those ending in OnEntryToForm stay fixed while the dialog is open and
// serve Cancel and the handling of unreadable text. Those ending in OnEntryToCtrl start out equal
// but are replaced at key presses, so that the exit handlers can tell whether a box was changed.
void TfrmSlideConfigure::RememberEntryValues()
{
    const TMicroscopeSlide &slide = *microscopeSlide;
    nStepsOnEntryToForm = slide.nTarget;
    xMicronsOnEntryToForm = slide.xStepMicrons;
    xIncrementsOnEntryToForm = slide.xStep;
    yMicronsOnEntryToForm = slide.yStepMicrons;
    yIncrementsOnEntryToForm = slide.yStep;
    l = slide.slideLength;
    h = slide.slideHeight;
    shape = slide.coverageShape;
    xStepSetOnEntry = slide.xStepSet;
    yStepSetOnEntry = slide.yStepSet;
    nStepsOnEntryToCtrl = nStepsOnEntryToForm;
    xMicronsOnEntryToCtrl = xMicronsOnEntryToForm;
    xIncrementsOnEntryToCtrl = xIncrementsOnEntryToForm;
    yMicronsOnEntryToCtrl = yMicronsOnEntryToForm;
    yIncrementsOnEntryToCtrl = yIncrementsOnEntryToForm;
    keyDownInEditBox = false;
}

// A derived step leaves both of its boxes empty.
void TfrmSlideConfigure::ShowStepSizes()
{
    const TMicroscopeSlide &slide = *microscopeSlide;
    for (QLineEdit *box :
         {edtStepSizeX_microns, edtStepSizeXincs, edtStepSizeY_microns, edtStepSizeYincs})
        box->clear();
    // Fills both boxes of an axis from the unit the operator gave and works out the other. A step
    // of 25 increments of 0.5 microns shows 12.5 microns. A step of 100 microns with increments of
    // 0.3 shows 333, rounded from 333.33, while the micron box keeps its 100.
    const auto show = [this](QLineEdit *microns, QLineEdit *incs, qint32 step, TSetMethod set,
                             double stepMicrons, double increment) {
        if (step > 0 && set == smUserSpecifiedIncrements) {
            microns->setText(RealText(step * increment));
            incs->setText(QString::number(step));
        } else if (stepMicrons > 0 && set == smUserSpecifiedMicrons) {
            microns->setText(RealText(stepMicrons));
            incs->setText(QString::number(Delphi::Round(Delphi::Divide(stepMicrons, increment))));
        }
    };
    show(edtStepSizeX_microns, edtStepSizeXincs, slide.xStep, slide.xStepSet, slide.xStepMicrons,
         steppingStage->xIncrementInMicrons);
    show(edtStepSizeY_microns, edtStepSizeYincs, slide.yStep, slide.yStepSet, slide.yStepMicrons,
         steppingStage->yIncrementInMicrons);
}

void TfrmSlideConfigure::EnableStepYControls()
{
    if (!microscopeSlide)
        return;
    bool enabled = true;
    switch (microscopeSlide->coverageShape) {
    case csRectangular:
    case csElliptical:
    case csOversizeRect:
        break;
    case csSingleLine:
        // A single line runs along x, so a step in y has no meaning for it.
        enabled = false;
        break;
    default:
        ShowMessage(QStringLiteral("Unknown Area of Interest shape."));
        // With an unknown shape the controls keep the state they had before.
        return;
    }
    // Only controls on the y side and the shared increments label are switched; the x boxes stay
    // usable for each shape.
    for (QWidget *control : std::initializer_list<QWidget *>{
             lblStepSizeY, edtStepSizeY_microns, lblCmStepY, edtStepSizeYincs, lblIncrements})
        control->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// Key-down and exit events of the boxes

bool TfrmSlideConfigure::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        // The filter sees the key before the box does, so the handlers called from here still read
        // the text as it was without that key.
        if (!IsDialogKey(static_cast<QKeyEvent *>(event)->key()))
            KeyDownIn(box);
    } else if (box && event->type() == QEvent::FocusOut) {
        // Another window coming to the front (a message box) is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ExitFrom(box);
    }
    // The event is passed on rather than swallowed; otherwise the box would receive neither the
    // key nor the loss of focus.
    return QDialog::eventFilter(watched, event);
}

void TfrmSlideConfigure::KeyDownIn(QLineEdit *box)
{
    // From now until it is left, this box leads its pair, even if a message box takes the focus
    // away in the meantime.
    typingBox = box;
    if (box == edtNSteps)
        edtNStepsKeyDown();
    else if (box == edtStepSizeX_microns)
        edtStepSizeX_micronsKeyDown();
    else if (box == edtStepSizeXincs)
        edtStepSizeXincsKeyDown();
    else if (box == edtStepSizeY_microns)
        edtStepSizeY_micronsKeyDown();
    else if (box == edtStepSizeYincs)
        edtStepSizeYincsKeyDown();
}

void TfrmSlideConfigure::ExitFrom(QLineEdit *box)
{
    // Cleared before the exit handler runs, so that IsTypingIn() falls back to the focus for the
    // texts that handler sets.
    if (typingBox == box)
        typingBox = nullptr;
    if (box == edtStepSizeX_microns)
        edtStepSizeX_micronsExit();
    else if (box == edtStepSizeXincs)
        edtStepSizeXincsExit();
    else if (box == edtStepSizeY_microns)
        edtStepSizeY_micronsExit();
    else if (box == edtStepSizeYincs)
        edtStepSizeYincsExit();
    else if (box == edtLength)
        edtLengthExit();
    else if (box == edtHeight)
        edtHeightExit();
}

// Decides whether a change came from the operator or from the other box of the pair. Without it
// the two boxes would answer each other: 100 microns typed with increments of 0.3 gives 333, and
// converting that back would overwrite the 100 with 99.9. The focus decides when no key was
// pressed, as when text is pasted with the mouse.
bool TfrmSlideConfigure::IsTypingIn(const QLineEdit *box) const
{
    return typingBox ? typingBox == box : box->hasFocus();
}

// ---------------------------------------------------------------------------------------------
// Number of steps

void TfrmSlideConfigure::edtNStepsKeyDown()
{
    nStepsOnEntryToCtrl = IntegerValueOrZero(edtNSteps);
}

void TfrmSlideConfigure::edtNStepsChange()
{
    if (!microscopeSlide)
        return;
    const QString text = Trimmed(edtNSteps);
    if (text.isEmpty()) {
        fieldChecks->Accept(edtNSteps);
        return;
    }
    qint32 value = 0;
    QString refusal;
    // The tests run from form to range, so value holds a number by the time it is compared. An
    // entry equal to maxTarget is still accepted.
    if (!Delphi::TryStrToInt(text, value))
        refusal = QStringLiteral("Error: no. of steps must be an integer");
    else if (value <= 0)
        refusal = QStringLiteral("Error: no. of steps must be > 0");
    else if (value > TMicroscopeSlide::maxTarget)
        refusal = QStringLiteral("Error: no. of steps must be at most %1 (the most points a "
                                 "stage can step to along one row of its travel)")
                      .arg(TMicroscopeSlide::maxTarget);
    if (!refusal.isEmpty()) {
        // What a valid beginning of the text stored goes back: only a valid value is kept.
        microscopeSlide->nTarget = nStepsOnEntryToForm;
        fieldChecks->Refuse(edtNSteps, refusal);
        return;
    }
    fieldChecks->Accept(edtNSteps);
    microscopeSlide->nTarget = value;
    modified = true;
}

// ---------------------------------------------------------------------------------------------
// Step sizes. The two boxes of an axis keep each other up to date: the one being typed in
// writes its value, converted, into the other, whose own change handler then stores it.

namespace {

// The messages that name an axis. They differ in more than the letter (its case, the slide's
// length against its width), so each axis keeps whole texts.
struct TAxisTexts
{
    const char *notMicrons;
    const char *largerThanSlide;
    const char *largerThanTravel;
    const char *incrementsAvailable;
    const char *invalidMicrons;
    const char *invalidIncrements;
};

const TAxisTexts xTexts{"Error: step size must be a valid no. of microns.",
                        "Error: step size too large (greater than half the slide length)",
                        "Error: step size too large (greater than half the maximum x-travel)",
                        " increments available in x direction)",
                        "Invalid value of X step size (in microns)",
                        "Invalid value of x step size (increments)"};
const TAxisTexts yTexts{"Error: step size must be a valid no. of cms.",
                        "Error: step size too large (greater than half the slide width)",
                        "Error: step size too large (greater than half the maximum y-travel)",
                        " increments available in y direction)",
                        "Invalid value of Y step size (in microns)",
                        "Invalid value of Y step size (increments)"};

} // namespace

// One axis of the step sizes: its two boxes, what they held when typing in them began, and the
// slide's and the stage's fields for the axis.
struct TfrmSlideConfigure::TStepAxis
{
    // The struct is built afresh for each handler call and describes either x or y, so one body of
    // code can serve both axes.
    QLineEdit *micronsBox;
    QLineEdit *incsBox;
    // References, not copies: the values they reach are the dialog's own, which the key-down
    // handlers update.
    double &micronsOnEntryToCtrl;
    qint32 &incrementsOnEntryToCtrl;
    double micronsOnEntryToForm;
    qint32 incrementsOnEntryToForm;
    // Pointers to members name a field without tying it to an object; slide.*axis.step picks xStep
    // or yStep of the slide in use.
    qint32 TMicroscopeSlide::*step;
    double TMicroscopeSlide::*stepMicrons;
    double TMicroscopeSlide::*slideSizeCm;
    double TSteppingStage::*incrementInMicrons;
    qint32 TSteppingStage::*minExtension;
    qint32 TSteppingStage::*maxExtension;
    double (TSteppingStage::*intrinsicUnitsToMicrons)(qint32) const;
    qint32 (TSteppingStage::*micronsToIntrinsicUnits)(double) const;
    const TAxisTexts &texts;
};

TfrmSlideConfigure::TStepAxis TfrmSlideConfigure::StepAxisX()
{
    // The values must stand in the order of the struct's members. Swapping two of the same type,
    // such as xStepMicrons and slideLength, would still compile and make the handlers write the
    // step into the slide's size.
    return {edtStepSizeX_microns,
            edtStepSizeXincs,
            xMicronsOnEntryToCtrl,
            xIncrementsOnEntryToCtrl,
            xMicronsOnEntryToForm,
            xIncrementsOnEntryToForm,
            &TMicroscopeSlide::xStep,
            &TMicroscopeSlide::xStepMicrons,
            &TMicroscopeSlide::slideLength,
            &TSteppingStage::xIncrementInMicrons,
            &TSteppingStage::minExtensionX,
            &TSteppingStage::maxExtensionX,
            &TSteppingStage::IntrinsicUnitsToMicronsX,
            &TSteppingStage::MicronsToIntrinsicUnitsX,
            xTexts};
}

TfrmSlideConfigure::TStepAxis TfrmSlideConfigure::StepAxisY()
{
    // The same order as for x, with the slide's height as the size that limits a step in y.
    return {edtStepSizeY_microns,
            edtStepSizeYincs,
            yMicronsOnEntryToCtrl,
            yIncrementsOnEntryToCtrl,
            yMicronsOnEntryToForm,
            yIncrementsOnEntryToForm,
            &TMicroscopeSlide::yStep,
            &TMicroscopeSlide::yStepMicrons,
            &TMicroscopeSlide::slideHeight,
            &TSteppingStage::yIncrementInMicrons,
            &TSteppingStage::minExtensionY,
            &TSteppingStage::maxExtensionY,
            &TSteppingStage::IntrinsicUnitsToMicronsY,
            &TSteppingStage::MicronsToIntrinsicUnitsY,
            yTexts};
}

// Exceptions must not travel through Qt's event handling, so they end here as a message that names
// the handler. The handler is run before this returns, which is why the lambdas may capture their
// axis by reference.
template <typename Handler> void TfrmSlideConfigure::Guarded(const char *name, Handler handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TfrmSlideConfigure.") + QLatin1String(name) +
                    QStringLiteral(" error: ") + QString::fromUtf8(error.what()));
    }
}

void TfrmSlideConfigure::edtStepSizeX_micronsKeyDown()
{
    // Read at each typing key, before the key takes effect. Typing 250 into an empty box leaves 25
    // here, so the exit handler sees 250 as a changed value. A blank or unreadable text counts as
    // 0.
    xMicronsOnEntryToCtrl = RealValueOrZero(edtStepSizeX_microns);
    keyDownInEditBox = true;
}

void TfrmSlideConfigure::edtStepSizeXincsKeyDown()
{
    xIncrementsOnEntryToCtrl = IntegerValueOrZero(edtStepSizeXincs);
    keyDownInEditBox = true;
}

void TfrmSlideConfigure::edtStepSizeY_micronsKeyDown()
{
    yMicronsOnEntryToCtrl = RealValueOrZero(edtStepSizeY_microns);
    keyDownInEditBox = true;
}

void TfrmSlideConfigure::edtStepSizeYincsKeyDown()
{
    yIncrementsOnEntryToCtrl = IntegerValueOrZero(edtStepSizeYincs);
    keyDownInEditBox = true;
}

void TfrmSlideConfigure::edtStepSizeX_micronsChange()
{
    // The axis is a temporary that lives until the call is over, long enough for the guarded
    // lambda inside to use it.
    StepMicronsChange(StepAxisX(), "edtStepSizeX_micronsChange");
}

void TfrmSlideConfigure::edtStepSizeY_micronsChange()
{
    StepMicronsChange(StepAxisY(), "edtStepSizeY_micronsChange");
}

void TfrmSlideConfigure::edtStepSizeXincsChange()
{
    StepIncrementsChange(StepAxisX(), "edtStepSizeXincsChange");
}

void TfrmSlideConfigure::edtStepSizeYincsChange()
{
    StepIncrementsChange(StepAxisY(), "edtStepSizeYincsChange");
}

void TfrmSlideConfigure::edtStepSizeX_micronsExit()
{
    StepMicronsExit(StepAxisX(), "edtStepSizeX_micronsExit");
}

void TfrmSlideConfigure::edtStepSizeY_micronsExit()
{
    StepMicronsExit(StepAxisY(), "edtStepSizeY_micronsExit");
}

void TfrmSlideConfigure::edtStepSizeXincsExit()
{
    StepIncrementsExit(StepAxisX(), "edtStepSizeXincsExit");
}

void TfrmSlideConfigure::edtStepSizeYincsExit()
{
    StepIncrementsExit(StepAxisY(), "edtStepSizeYincsExit");
}

// Checks the typed microns, stores them with the matching number of increments and passes the
// latter on to the other box. It also runs when StepIncrementsChange() sets the micron text;
// IsTypingIn() then stops the exchange after one round.
void TfrmSlideConfigure::StepMicronsChange(const TStepAxis &axis, const char *handlerName)
{
    if (doingSetUp || !microscopeSlide)
        return;
    Guarded(handlerName, [this, &axis] {
        TMicroscopeSlide &slide = *microscopeSlide;
        const TSteppingStage &stage = *steppingStage;
        const QString text = Trimmed(axis.micronsBox);
        // Emptying the box withdraws a refusal but leaves the stored step as it is. What a blank
        // means is settled by btnOKClick(), which marks the axis as derived.
        if (text.isEmpty()) {
            fieldChecks->Accept(axis.micronsBox);
            return;
        }
        double value = 0;
        if (!Delphi::TryStrToFloat(text, value, CurrentDecimalSeparator())) {
            // Earlier keys may already have stored a beginning of this text, so both fields go
            // back to what they were when the dialog opened.
            slide.*axis.stepMicrons = axis.micronsOnEntryToForm;
            slide.*axis.step = axis.incrementsOnEntryToForm;
            fieldChecks->Refuse(axis.micronsBox, QLatin1String(axis.texts.notMicrons));
            return;
        }
        // Both limits in microns: half the slide, and half the travel converted from increments.
        const double halfSlide = slide.*axis.slideSizeCm * 10000.0 * 0.5;
        // A slide of 7.5 cm allows 7.5 * 10000 * 0.5 = 37500 microns. If the travel comes to 50000
        // microns, its half is 25000, and a step of 30000 is refused because of the travel
        // although the slide would allow it.
        const double halfTravel = (stage.*axis.intrinsicUnitsToMicrons)(Delphi::Sub(
                                      stage.*axis.maxExtension, stage.*axis.minExtension)) *
                                  0.5;
        if (value > halfSlide || value > halfTravel) {
            // When both limits are exceeded, the message names the slide.
            fieldChecks->Refuse(axis.micronsBox,
                                QLatin1String(value > halfSlide ? axis.texts.largerThanSlide
                                                                : axis.texts.largerThanTravel));
            // A refused size is no step: OK must not settle on it as given by the operator.
            slide.*axis.stepMicrons = 0;
            slide.*axis.step = 0;
            return;
        }
        fieldChecks->Accept(axis.micronsBox);
        slide.*axis.stepMicrons = value;
        // The stage moves in whole increments, so the step is rounded while stepMicrons keeps the
        // exact entry: 100 microns at 0.3 per increment gives 333.
        slide.*axis.step = Delphi::Round(Delphi::Divide(value, stage.*axis.incrementInMicrons));
        // If this text came from the increments box, that box already holds the operator's number
        // and must not be rewritten.
        if (IsTypingIn(axis.micronsBox))
            axis.incsBox->setText(QString::number(slide.*axis.step));
        modified = true;
    });
}

// The counterpart for a step typed in increments. It stores the step itself and leaves stepMicrons
// to the micron box's handler, which runs when the converted text is written there.
void TfrmSlideConfigure::StepIncrementsChange(const TStepAxis &axis, const char *handlerName)
{
    if (doingSetUp || !microscopeSlide)
        return;
    Guarded(handlerName, [this, &axis] {
        TMicroscopeSlide &slide = *microscopeSlide;
        const TSteppingStage &stage = *steppingStage;
        const QString text = Trimmed(axis.incsBox);
        if (text.isEmpty()) {
            fieldChecks->Accept(axis.incsBox);
            return;
        }
        qint32 value = 0;
        if (!Delphi::TryStrToInt(text, value)) {
            slide.*axis.stepMicrons = axis.micronsOnEntryToForm;
            slide.*axis.step = axis.incrementsOnEntryToForm;
            fieldChecks->Refuse(axis.incsBox, QStringLiteral("Error: step size (in increments) "
                                                             "must be a valid integer"));
            return;
        }
        const qint32 extension = Delphi::Sub(stage.*axis.maxExtension, stage.*axis.minExtension);
        // The largest step is half the travel in whole increments: a travel from -50000 to 50000
        // is 100000 long and allows steps up to 50000. The message gives the full 100000 as the
        // number available.
        if (value > Delphi::Div(extension, 2)) {
            fieldChecks->Refuse(axis.incsBox, QStringLiteral("Error: step size too large (only ") +
                                                  QString::number(extension) +
                                                  QLatin1String(axis.texts.incrementsAvailable));
            // With the step at zero, btnOKClick() treats the axis as derived even though both
            // boxes hold text.
            slide.*axis.step = 0;
            return;
        }
        fieldChecks->Accept(axis.incsBox);
        slide.*axis.step = value;
        // The micron text set here runs StepMicronsChange(), which checks it against the slide's
        // size as well, a limit this handler does not test.
        if (IsTypingIn(axis.incsBox))
            axis.micronsBox->setText(RealText(value * stage.*axis.incrementInMicrons));
        modified = true;
    });
}

// Runs when the focus leaves the box and brings the increments in line once more, using the
// stage's own conversion. The comparison with the value noted at the last typing key leaves the
// other box alone when the operator merely passes through, and zero is not converted.
void TfrmSlideConfigure::StepMicronsExit(const TStepAxis &axis, const char *handlerName)
{
    Guarded(handlerName, [this, &axis] {
        const QString text = Trimmed(axis.micronsBox);
        double value = 0;
        if (!text.isEmpty()) {
            if (!Delphi::TryStrToFloat(text, value, CurrentDecimalSeparator()))
                fieldChecks->Refuse(axis.micronsBox, QLatin1String(axis.texts.invalidMicrons));
            else if (value != axis.micronsOnEntryToCtrl && value > 0 && steppingStage)
                axis.incsBox->setText(
                    QString::number((steppingStage->*axis.micronsToIntrinsicUnits)(value)));
        }
    });
    // Stands after the guarded part, so that it is also reset when the conversion failed and was
    // reported.
    keyDownInEditBox = false;
}

// Does for increments what StepMicronsExit() does for microns. The text it sets in the micron box
// is stored by that box's change handler.
void TfrmSlideConfigure::StepIncrementsExit(const TStepAxis &axis, const char *handlerName)
{
    Guarded(handlerName, [this, &axis] {
        const QString text = Trimmed(axis.incsBox);
        qint32 value = 0;
        if (!text.isEmpty()) {
            if (!Delphi::TryStrToInt(text, value))
                fieldChecks->Refuse(axis.incsBox, QLatin1String(axis.texts.invalidIncrements));
            else if (value != axis.incrementsOnEntryToCtrl && value > 0 && steppingStage)
                axis.micronsBox->setText(
                    Delphi::FormatFixed((steppingStage->*axis.intrinsicUnitsToMicrons)(value), 0, 3,
                                        CurrentDecimalSeparator()));
        }
    });
    keyDownInEditBox = false;
}

// ---------------------------------------------------------------------------------------------
// Slide size and shape

void TfrmSlideConfigure::edtLengthExit()
{
    // While the dialog closes, doingSetUp is true and a late loss of focus ends here, so a length
    // that Cancel has just put back is not overwritten.
    if (doingSetUp || !microscopeSlide)
        return;
    double value = 0;
    if (Delphi::TryStrToFloat(Trimmed(edtLength), value, CurrentDecimalSeparator())) {
        fieldChecks->Accept(edtLength);
        // The length is stored on leaving the box, not while typing. Text that is no number is
        // refused and the slide keeps its previous length.
        microscopeSlide->slideLength = value;
    } else {
        fieldChecks->Refuse(edtLength, QStringLiteral("Length must be a valid number."));
    }
}

void TfrmSlideConfigure::edtHeightExit()
{
    // Protects the height in the same way while the dialog is being filled or closed.
    if (doingSetUp || !microscopeSlide)
        return;
    double value = 0;
    if (Delphi::TryStrToFloat(Trimmed(edtHeight), value, CurrentDecimalSeparator())) {
        fieldChecks->Accept(edtHeight);
        microscopeSlide->slideHeight = value;
    } else {
        fieldChecks->Refuse(edtHeight, QStringLiteral("Height must be a valid number."));
    }
}

void TfrmSlideConfigure::cmbAoIShapeChange()
{
    if (!microscopeSlide)
        return;
    const int item = cmbAoIShape->currentIndex();
    // The range test keeps an index of -1, meaning no item, from being cast to a shape; it becomes
    // csUnknown instead.
    microscopeSlide->coverageShape =
        item >= 0 && item <= int(csOversizeRect) ? TCoverageShape(item) : csUnknown;
    // Follows the assignment because it reads the new shape from the slide, for example to grey
    // out the y boxes after a change to a single line.
    EnableStepYControls();
}

// ---------------------------------------------------------------------------------------------
// Closing

void TfrmSlideConfigure::btnOKClick()
{
    if (microscopeSlide) {
        TMicroscopeSlide &slide = *microscopeSlide;
        // The step values are already in the slide, so OK only records where they came from. An
        // axis counts as given by the operator if both boxes hold text and the step is above zero:
        // 100 and 333 qualify, while one blank box makes the axis derived. The method recorded is
        // microns even if increments were typed, so the next showing starts from stepMicrons.
        const auto settled = [](const QLineEdit *microns, const QLineEdit *incs, qint32 step) {
            return !Trimmed(microns).isEmpty() && !Trimmed(incs).isEmpty() && step > 0
                       ? smUserSpecifiedMicrons
                       : smDerived;
        };
        slide.xStepSet = settled(edtStepSizeX_microns, edtStepSizeXincs, slide.xStep);
        slide.yStepSet = settled(edtStepSizeY_microns, edtStepSizeYincs, slide.yStep);
        // checkedId() is -1 when no button is checked, and 0 is then stored.
        slide.handlingSkips =
            handlingSkipsItems->checkedId() < 0 ? 0 : handlingSkipsItems->checkedId();
    }
    CloseDialog();
}

// Entries went into the slide as they were made, so cancelling means writing the values from
// RememberEntryValues() back. The methods xStepSet and yStepSet go back along with the steps,
// because ShowStepSizes() needs the two to match.
void TfrmSlideConfigure::btnCancelClick()
{
    if (microscopeSlide) {
        TMicroscopeSlide &slide = *microscopeSlide;
        slide.nTarget = nStepsOnEntryToForm;
        slide.xStep = xIncrementsOnEntryToForm;
        slide.xStepMicrons = xMicronsOnEntryToForm;
        slide.yStep = yIncrementsOnEntryToForm;
        slide.yStepMicrons = yMicronsOnEntryToForm;
        slide.xStepSet = xStepSetOnEntry;
        slide.yStepSet = yStepSetOnEntry;
        slide.slideLength = l;
        slide.slideHeight = h;
        slide.coverageShape = shape;
    }
    CloseDialog();
}

// Without this, Escape and the close box would close the dialog and leave the edited values in the
// slide.
void TfrmSlideConfigure::reject()
{
    btnCancelClick();
}

// Both buttons close with the OK result; the caller reads the slide, not the result.
void TfrmSlideConfigure::CloseDialog()
{
    // Closing moves the focus out of the box being edited after the handlers above have run;
    // that late exit must not write into the slide again.
    doingSetUp = true;
    typingBox = nullptr;
    // A step size box losing the focus now may still set the text of its partner, but the
    // partner's change handler returns at once because doingSetUp is true.
    done(mrOk);
    doingSetUp = false;
}

void TfrmSlideConfigure::btnHelpClick()
{
    // The dialog's object name is handed to the help call, so renaming the dialog also changes
    // what is asked for there.
    KorvelLiteHelp(this, objectName());
}

// ---------------------------------------------------------------------------------------------
// Numbers in the boxes

QString TfrmSlideConfigure::RealText(double value) const
{
    // Writes with the same decimal separator that the handlers use for reading, so a number shown
    // in a box can be read back from it.
    return Delphi::FloatToStr(value, CurrentDecimalSeparator());
}

// Turns blank or unreadable text into 0 without a message. As an entry value, 0 makes the exit
// handlers treat a positive number as changed.
double TfrmSlideConfigure::RealValueOrZero(const QLineEdit *box) const
{
    double value = 0;
    return Delphi::TryStrToFloat(Trimmed(box), value, CurrentDecimalSeparator()) ? value : 0.0;
}

// The whole-number counterpart, so a text such as 12.5 gives 0 here rather than 12.
qint32 TfrmSlideConfigure::IntegerValueOrZero(const QLineEdit *box) const
{
    qint32 value = 0;
    return Delphi::TryStrToInt(Trimmed(box), value) ? value : 0;
}

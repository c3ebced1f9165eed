/*
 * Lets the operator drive the stage from a dialog by keys, jog buttons, landmark buttons or an
 * exact position, and shows where the stage is. The constructor builds the controls without a
 * stage; Setup must then supply the slide, through which Stage() finds the stage each time it is
 * needed. Keys arrive through eventFilter while a jog button has the focus, or through
 * keyPressEvent when no control has it; arrows and Esc are acted on at once, and typed characters
 * pass through iKey to HandleKey. Edits of the step sizes go straight into the stage. The position
 * display is refreshed from the stage after a move.
 */
#include "StepperControlKeyboard.h"
#include "ValidatedFields.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "JogButtons.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "LandmarkButtons.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "PaintBox.h"
#include "SlideDrawing.h"
#include "StagePositionText.h"
#include "SteppingStage.h"
#include "VirtualKeys.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// The unit for the least size of the move group: 6 * 30 gives 180 pixels each way.
const int jogButtonSize = 30;

// Uses the same conversion as btnGoToExactPositionClick, so the button is enabled for just the
// texts that the click can turn into numbers.
bool IsInteger(const QString &text)
{
    qint32 value = 0;
    return Delphi::TryStrToInt(text, value);
}

} // namespace

// The panels are created before the layout because the layout takes them by pointer. The order of
// the addWidget calls is the order from top to bottom, and the stretch of 1 gives spare height to
// the move group, where the drawing is.
TfrmStepperControlKeyboard::TfrmStepperControlKeyboard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStepperControlKeyboard"));
    setWindowTitle(QStringLiteral("KorvelLite: Control Stepper from the Keyboard"));
    CreatePositionPanel();
    CreateMoveGroup();
    CreateStepSizePanel();
    CreateGoToGroup();
    CreateButtonsPanel();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlCurrentPosition);
    layout->addWidget(pnlKeyPressed);
    layout->addWidget(grpMoveStepper, 1);
    layout->addWidget(pnlStepSize);
    layout->addWidget(grpGoTo);
    layout->addWidget(pnlButtons);
    resize(479, 557);
}

// ---------------------------------------------------------------------------------------------
// Controls

void TfrmStepperControlKeyboard::CreatePositionPanel()
{
    pnlCurrentPosition = NamedControl<QWidget>(this, "pnlCurrentPosition");
    lblCurrentPosition =
        NamedControl<QLabel>(pnlCurrentPosition, "lblCurrentPosition", QStringLiteral("Current Position:  "));
    lblCurrentXmm = NamedControl<QLabel>(pnlCurrentPosition, "lblCurrentXmm");
    lblCurrentYmm = NamedControl<QLabel>(pnlCurrentPosition, "lblCurrentYmm");
    lblCurrentPositionIntrinsicUnits =
        NamedControl<QLabel>(pnlCurrentPosition, "lblCurrentPositionIntrinsicUnits");
    // The millimetres are right-aligned numbers: a fixed-pitch font keeps them in columns.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lblCurrentXmm->setFont(fixed);
    lblCurrentYmm->setFont(fixed);
    auto *layout = new QHBoxLayout(pnlCurrentPosition);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(lblCurrentPosition);
    layout->addWidget(lblCurrentXmm);
    layout->addWidget(lblCurrentYmm);
    layout->addWidget(lblCurrentPositionIntrinsicUnits);
    layout->addStretch();

    // The panel has its place in the window's layout but is hidden, and a hidden widget takes up
    // no room there. Setup hides it again.
    pnlKeyPressed = NamedControl<QWidget>(this, "pnlKeyPressed");
    pnlKeyPressed->hide();
}

void TfrmStepperControlKeyboard::CreateMoveGroup()
{
    grpMoveStepper =
        NamedControl<QGroupBox>(this, "grpMoveStepper", QStringLiteral("Move stepper"));
    // Room for a small drawing and a jog button on each side of it.
    grpMoveStepper->setMinimumSize(6 * jogButtonSize, 6 * jogButtonSize);
    // The group box can change size through the window's layout without this class's resizeEvent
    // being the last word, so its own Resize events are watched in eventFilter.
    grpMoveStepper->installEventFilter(this);
    pnlPositionRel = NamedControl<QWidget>(grpMoveStepper, "pnlPositionRel");
    // The panel's caption: the drawing covers the panel, so it shows as the drawing's hint.
    pnlPositionRel->setToolTip(QStringLiteral("3\" x 1\" slide (75mm x 25 mm)"));
    paintSlide = NamedFillingPaintBox(pnlPositionRel, "paintSlide");
    // The drawing holds no copy of the position: it asks the stage anew at each repaint, so a call
    // of update() is enough to bring it up to date.
    paintSlide->onPaint = [this](QPainter &painter) { paintSlidePaint(painter); };

    jogButtons = new TJogButtons(grpMoveStepper, false);
    // A function rather than a pointer, because no slide is known yet when the buttons are made.
    // Stage() is looked up at the time of use and throws when there is none.
    jogButtons->stage = [this] { return Stage(); };
    jogButtons->steps = SmallAndTenSmallSteps;
    connect(jogButtons, &TJogButtons::Moved, this, [this] { UpdatePositionDisplay(); });
    // A focused button would otherwise receive the letter and arrow keys itself; the filter sees
    // them first and turns them into jogs.
    for (QToolButton *button : jogButtons->MovingButtons())
        button->installEventFilter(this);
}

// Also used for the two exact position fields, so the width limit applies to those as well.
QLineEdit *TfrmStepperControlKeyboard::CreateStepSizeField(QWidget *parent, const char *name)
{
    QLineEdit *field = NamedControl<QLineEdit>(parent, name);
    field->setMaximumWidth(90);
    return field;
}

void TfrmStepperControlKeyboard::CreateStepSizePanel()
{
    pnlStepSize = NamedControl<QWidget>(this, "pnlStepSize");
    edtSmallStepSizeX = CreateStepSizeField(pnlStepSize, "edtSmallStepSizeX");
    edtLargeStepSizeX = CreateStepSizeField(pnlStepSize, "edtLargeStepSizeX");
    edtSmallStepSizeY = CreateStepSizeField(pnlStepSize, "edtSmallStepSizeY");
    edtLargeStepSizeY = CreateStepSizeField(pnlStepSize, "edtLargeStepSizeY");
    auto *grid = new QGridLayout(pnlStepSize);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addWidget(NamedControl<QLabel>(pnlStepSize, "lblSmallStepSizeX",
                                QStringLiteral("Small step size (x) ")),
                    0, 0);
    grid->addWidget(edtSmallStepSizeX, 0, 1);
    grid->addWidget(
        NamedControl<QLabel>(pnlStepSize, "lblLargeStepSizeX", QStringLiteral("Large step size (x)")), 0,
        2);
    grid->addWidget(edtLargeStepSizeX, 0, 3);
    grid->addWidget(NamedControl<QLabel>(pnlStepSize, "lblSmallStepSizeY",
                                QStringLiteral("Small step size (y) ")),
                    1, 0);
    grid->addWidget(edtSmallStepSizeY, 1, 1);
    grid->addWidget(
        NamedControl<QLabel>(pnlStepSize, "lblLargeStepSizeY", QStringLiteral("Large step size (y)")), 1,
        2);
    grid->addWidget(edtLargeStepSizeY, 1, 3);
    // Column 4 holds nothing and takes the spare width, which keeps the labels and fields together
    // at the left.
    grid->setColumnStretch(4, 1);

    // Must exist before the fields are connected, since a change of text runs StoreStepSize, which
    // reports to it.
    fieldChecks = new TValidatedFields(this);
    connect(edtSmallStepSizeX, &QLineEdit::textChanged, this,
            &TfrmStepperControlKeyboard::edtSmallStepSizeXChange);
    connect(edtLargeStepSizeX, &QLineEdit::textChanged, this,
            &TfrmStepperControlKeyboard::edtLargeStepSizeXChange);
    connect(edtSmallStepSizeY, &QLineEdit::textChanged, this,
            &TfrmStepperControlKeyboard::edtSmallStepSizeYChange);
    connect(edtLargeStepSizeY, &QLineEdit::textChanged, this,
            &TfrmStepperControlKeyboard::edtLargeStepSizeYChange);
}

void TfrmStepperControlKeyboard::CreateGoToGroup()
{
    grpGoTo = NamedControl<QGroupBox>(this, "grpGoTo", QStringLiteral("Go to:"));
    landmarkButtons = new TLandmarkButtons(grpGoTo, KeyboardControlLandmarkCaptions());
    landmarkButtons->stage = [this] { return Stage(); };
    connect(landmarkButtons, &TLandmarkButtons::Moved, this, [this] { UpdatePositionDisplay(); });
    edtGoToExactX = CreateStepSizeField(grpGoTo, "edtGoToExactX");
    edtGoToExactY = CreateStepSizeField(grpGoTo, "edtGoToExactY");
    // Watched for Return and Enter, which go to the position typed instead of reaching the
    // dialog's own handling, where they could press a default button.
    edtGoToExactX->installEventFilter(this);
    edtGoToExactY->installEventFilter(this);
    btnGoToExactPosition =
        NamedButton(grpGoTo, "btnGoToExactPosition", QStringLiteral("Go To This &Position"));

    auto *grid = new QGridLayout(grpGoTo);
    // The buttons lie as their landmarks do on the slide: corners at the corners, the centre in
    // the middle column. The cell below the centre button stays empty.
    grid->addWidget(landmarkButtons->btnTopLeftOfSlide, 0, 0);
    grid->addWidget(landmarkButtons->btnCentreOfSlide, 0, 1);
    grid->addWidget(landmarkButtons->btnTopRightOfSlide, 0, 2);
    grid->addWidget(landmarkButtons->btnBottomLeftOfSlide, 1, 0);
    grid->addWidget(landmarkButtons->btnBottomRightOfSlide, 1, 2);
    auto *exact = new QHBoxLayout;
    exact->addWidget(NamedControl<QLabel>(grpGoTo, "lblGoToExactPosition",
                                 QStringLiteral("Go to exact position:")));
    exact->addWidget(NamedControl<QLabel>(grpGoTo, "lblGoToExactX", QStringLiteral("x : ")));
    exact->addWidget(edtGoToExactX);
    exact->addWidget(NamedControl<QLabel>(grpGoTo, "lblGoToExactY", QStringLiteral("y : ")));
    exact->addWidget(edtGoToExactY);
    exact->addWidget(btnGoToExactPosition);
    exact->addStretch();
    // The row with the exact position spans all three columns, so its width does not widen the
    // first column alone.
    grid->addLayout(exact, 2, 0, 1, 3);

    // Both fields lead to the same check, because the button depends on the two texts together.
    connect(edtGoToExactX, &QLineEdit::textChanged, this,
            &TfrmStepperControlKeyboard::Edit1Change);
    connect(edtGoToExactY, &QLineEdit::textChanged, this,
            &TfrmStepperControlKeyboard::edtGoToExactYChange);
    connect(btnGoToExactPosition, &QPushButton::clicked, this,
            &TfrmStepperControlKeyboard::btnGoToExactPositionClick);
}

void TfrmStepperControlKeyboard::CreateButtonsPanel()
{
    pnlButtons = NamedControl<QWidget>(this, "pnlButtons");
    btnClose = NamedButton(pnlButtons, "btnClose", QStringLiteral("&Close"));
    btnHelp = NamedButton(pnlButtons, "btnHelp", QStringLiteral("&Help"));
    // Help 8 pixels from the right edge, Close 8 pixels left of it, whatever the width.
    auto *layout = new QHBoxLayout(pnlButtons);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(btnClose);
    layout->addWidget(btnHelp);
    connect(btnClose, &QPushButton::clicked, this, &TfrmStepperControlKeyboard::btnCloseClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmStepperControlKeyboard::btnHelpClick);
}

// ---------------------------------------------------------------------------------------------
// Set-up, showing and resizing

bool TfrmStepperControlKeyboard::Setup(TMicroscopeSlide *msSlide)
{
    // Stays false unless the whole block below succeeds, so the caller can tell a window with a
    // stage from one that has reported a problem.
    bool result = false;
    if (!msSlide) {
        ShowWarning(QStringLiteral("Arrived in frmStepperControlKeyboard.Setup without a valid "
                                   "TMicroscopeSlide object, please contact VNT."));
    } else {
        try {
            // Has to be set first, because Stage() reads it. It stays set when a later step
            // throws, although the result is then false.
            mScopeSlide = msSlide;
            pnlPositionRel->setToolTip(mScopeSlide->FormattedSlideSize());
            TSteppingStage &stage = *Stage();
            // Comes before the fields are filled, so that they show the step sizes the stage will
            // really use.
            stage.UseDefaultStepSizesWhereUnset();
            // A setText that changes the text runs StoreStepSize, which writes the same number
            // back into the stage.
            edtSmallStepSizeX->setText(QString::number(stage.smallStepSizeX));
            edtLargeStepSizeX->setText(QString::number(stage.largeStepSizeX));
            edtSmallStepSizeY->setText(QString::number(stage.smallStepSizeY));
            edtLargeStepSizeY->setText(QString::number(stage.largeStepSizeY));
            fieldChecks->AcceptAll();
            // Remembers the steps as the window opened. StoreStepSize goes back to them while a
            // field holds text that is not a whole number.
            stepsOnSetup = {{edtSmallStepSizeX, stage.smallStepSizeX},
                            {edtLargeStepSizeX, stage.largeStepSizeX},
                            {edtSmallStepSizeY, stage.smallStepSizeY},
                            {edtLargeStepSizeY, stage.largeStepSizeY}};
            result = true;
        } catch (const std::exception &error) {
            ShowError(QStringLiteral("Error in TfrmStepperControlKeyboard.Setup: ") +
                      ErrorText(error));
        }
    }
    setWindowTitle(QStringLiteral("KorvelLite: ") +
                   QStringLiteral("Control Stepper from the Keyboard"));
    // The button stays disabled until an edit in either exact field finds whole numbers in both.
    btnGoToExactPosition->setEnabled(false);
    pnlKeyPressed->hide();
    return result;
}

// Gives a stage or throws, never null, so its callers can use the result without a test but must
// be ready for the exception. UpdatePositionDisplay and paintSlidePaint test the pointers
// themselves instead, because having no stage is an ordinary state for them.
TSteppingStage *TfrmStepperControlKeyboard::Stage() const
{
    if (!mScopeSlide || !mScopeSlide->steppingStage)
        throw EKorvelError(QStringLiteral("mScopeSlide.steppingStage is nil"));
    return mScopeSlide->steppingStage;
}

void TfrmStepperControlKeyboard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. FormShow is not run for it, so the stage is sent no move and the focus stays where
    // it was.
    if (!event->spontaneous())
        FormShow();
}

void TfrmStepperControlKeyboard::FormShow()
{
    // The panel is fitted first because the buttons are placed around its geometry.
    FitSlidePanel();
    ArrangeJogButtons();
    // With a jog button focused, the keys reach eventFilter from the start, without a click in the
    // window first.
    jogButtons->bitBtnUp->setFocus();
    if (!mScopeSlide)
        return;
    try {
        TSteppingStage &stage = *Stage();
        // Re-sends the stage its own position, so that it is where the window says it is.
        stage.MoveTo(stage.CurrentX(), stage.CurrentY());
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("TfrmStepperControlKeyboard.FormShow error: ") +
                  ErrorText(error));
    }
    // Also runs after a failed move, so the labels still show the position the stage reports.
    UpdatePositionDisplay();
}

void TfrmStepperControlKeyboard::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmStepperControlKeyboard::FormResize()
{
    // The button panel's layout keeps Help and Close at the right; the drawing follows the
    // group box, whose own resizing is watched as well.
    FitSlidePanel();
    ArrangeJogButtons();
}

void TfrmStepperControlKeyboard::UpdatePositionDisplay()
{
    // Tested here rather than through Stage(), so that a refresh without a stage does nothing
    // instead of raising an error message.
    if (!mScopeSlide || !mScopeSlide->steppingStage)
        return;
    try {
        const TSteppingStage &stage = *mScopeSlide->steppingStage;
        lblCurrentXmm->setText(CurrentXInMillimetres(stage));
        lblCurrentYmm->setText(CurrentYInMillimetres(stage));
        lblCurrentPositionIntrinsicUnits->setText(CurrentPositionInIntrinsicUnits(stage));
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("TfrmStepperControlKeyboard.UpdatePositionDisplay error: ") +
                  ErrorText(error));
    }
    // Only asks for a repaint, which Qt carries out later from the event loop; the position is
    // read at that time.
    paintSlide->update();
}

// ---------------------------------------------------------------------------------------------
// The travel drawing and the jog buttons around it

void TfrmStepperControlKeyboard::FitSlidePanel()
{
    // Without a positive length and height there is no ratio to fit, and the panel keeps the
    // geometry it has. The height is also the divisor below.
    if (!mScopeSlide || mScopeSlide->slideLength <= 0 || mScopeSlide->slideHeight <= 0)
        return;
    const TJogButtons &jog = *jogButtons;
    TPanelMargins margins;
    // Leaves room on each side for that side's button and 12 pixels more: a button 30 pixels high
    // gives a margin of 42.
    margins.top = jog.bitBtnUp->height() + 12;
    margins.bottom = jog.bitBtnDown->height() + 12;
    margins.left = jog.bitBtnLeft->width() + 12;
    margins.right = jog.bitBtnRight->width() + 12;
    // Width over height: a slide of 75 by 25 gives 3, so the panel is to be three times as wide as
    // it is high.
    const double ratio = mScopeSlide->slideLength / mScopeSlide->slideHeight;
    // The leading :: picks the free function; without it the name would mean this method, which
    // hides the free one.
    pnlPositionRel->setGeometry(::FitSlidePanel(grpMoveStepper->size(), margins, ratio));
}

void TfrmStepperControlKeyboard::ArrangeJogButtons()
{
    // Must follow FitSlidePanel whenever the size changes, since the places are worked out from
    // the panel's geometry. The size of the up button stands for that of all eight.
    const TJogButtons &jog = *jogButtons;
    const TJogButtonPlaces places =
        PlaceJogButtonsBesidePanel(pnlPositionRel->geometry(), jog.bitBtnUp->size());
    jog.bitBtnUp->move(places.up);
    jog.bitBtnUpFast->move(places.upFast);
    jog.bitBtnDown->move(places.down);
    jog.bitBtnDownFast->move(places.downFast);
    jog.bitBtnLeft->move(places.left);
    jog.bitBtnLeftFast->move(places.leftFast);
    jog.bitBtnRight->move(places.right);
    jog.bitBtnRightFast->move(places.rightFast);
}

void TfrmStepperControlKeyboard::paintSlidePaint(QPainter &painter)
{
    // A repaint can come before Setup has supplied a slide; plain silver is drawn then, and
    // nothing is read from a stage.
    if (!mScopeSlide || !mScopeSlide->steppingStage) {
        painter.fillRect(paintSlide->rect(), SlideColours::silver);
        return;
    }
    const TSteppingStage &stage = *mScopeSlide->steppingStage;
    const TTravel travel = TTravel::Of(stage);
    // Checked before PaintTravel uses the extensions to draw.
    CheckTravelExtensions(travel, QStringLiteral("mScopeSlide.steppingStage"), __FILE__,
                          __LINE__);
    PaintTravel(painter, paintSlide->size(), travel, stage.CurrentX(), stage.CurrentY());
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TfrmStepperControlKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // Only reacts to the resize and does not consume it: control goes on to the return at the end,
    // so the group box still handles its own event.
    if (watched == grpMoveStepper && event->type() == QEvent::Resize) {
        FitSlidePanel();
        ArrangeJogButtons();
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // In an exact field only Return and Enter are taken. Letters, arrows and Esc go on to the
        // field, so that moving the cursor or typing there does not jog the stage.
        if (watched == edtGoToExactX || watched == edtGoToExactY) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                btnGoToExactPositionClick();
                return true;
            }
        } else if (JogOrCloseByKey(key)) {
            return true;
        } else if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            // A jog button hands its keys to the window; Tab still moves the focus.
            RouteKeyPress(key);
            // A key that typed something is consumed, so that space, for instance, does not also
            // press the focused button. A key without text, such as a function key, goes on to the
            // button.
            return !key->text().isEmpty();
        } else {
            // Tab is merely recorded in iKey and HandleKey is not called; the event then goes on,
            // and Qt moves the focus.
            FormKeyDown(VirtualKeyCode(key->key(), key->modifiers()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The arrow keys jog as the arrow buttons do, a small step, or with Shift a large one (the fast
// buttons' step); Esc closes the window. They never reach HandleKey, which knows letters only.
bool TfrmStepperControlKeyboard::JogOrCloseByKey(const QKeyEvent *event)
{
    // Tests for Shift alone among the modifiers, so Ctrl+Shift+Up is a large step just as Shift+Up
    // is.
    const bool large = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Up:
        jogButtons->Jog(TJogDirection::jdUp, large);
        return true;
    case Qt::Key_Down:
        jogButtons->Jog(TJogDirection::jdDown, large);
        return true;
    case Qt::Key_Left:
        jogButtons->Jog(TJogDirection::jdLeft, large);
        return true;
    case Qt::Key_Right:
        jogButtons->Jog(TJogDirection::jdRight, large);
        return true;
    case Qt::Key_Escape:
        // Returns true like the arrows, so that the caller treats Esc as dealt with and does not
        // pass it on to HandleKey.
        close();
        return true;
    default:
        return false;
    }
}

// The release of a key that JogOrCloseByKey acted on has nothing left to do, nor has that of a
// modifier (Shift+arrow, Shift+U): neither is a key the operator typed to be ignored.
bool TfrmStepperControlKeyboard::ActedOnAtPress(const QKeyEvent *event)
{
    // Has to list the keys that JogOrCloseByKey handles. An arrow left out here would, on its
    // release with no control focused, reach HandleKey and bring up the message about an ignored
    // key.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void TfrmStepperControlKeyboard::RouteKeyPress(QKeyEvent *event)
{
    // iKey first takes the key's code, then the typed character if there is one. Typing a small u
    // ends with 117 and a large upward jog; a key that types nothing stops after the first step,
    // and HandleKey is not run. Only the first character of the text counts.
    FormKeyDown(VirtualKeyCode(event->key(), event->modifiers()));
    // X11 gives the Delete key the DEL character, which the key types nowhere else.
    if (!event->text().isEmpty() && event->key() != Qt::Key_Delete)
        FormKeyPress(event->text().at(0).unicode());
}

void TfrmStepperControlKeyboard::keyPressEvent(QKeyEvent *event)
{
    // Keys of a control that it leaves alone (a landmark button, a field) are not the
    // window's: only with no control focused does the window take them itself.
    if (focusWidget()) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The same order as in eventFilter: arrows and Esc first, then the rest. The event is accepted
    // either way and goes no further.
    if (!JogOrCloseByKey(event))
        RouteKeyPress(event);
    event->accept();
}

void TfrmStepperControlKeyboard::keyReleaseEvent(QKeyEvent *event)
{
    // Releases count only when no control has the focus. Auto-repeat sends releases while a key is
    // still held down, and those are passed over too.
    if (focusWidget() || event->isAutoRepeat() || ActedOnAtPress(event)) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    FormKeyUp(VirtualKeyCode(event->key(), event->modifiers()));
    event->accept();
}

void TfrmStepperControlKeyboard::FormKeyDown(qint32 key)
{
    // Records without acting: the action waits for the character, because the key's code alone
    // does not tell a small letter from a capital.
    iKey = key;
}

void TfrmStepperControlKeyboard::FormKeyPress(qint32 character)
{
    // The character replaces the code that FormKeyDown has just stored, and HandleKey reads
    // nothing but iKey.
    iKey = character;
    HandleKey();
}

void TfrmStepperControlKeyboard::FormKeyUp(qint32 key)
{
    iKey = key;
    HandleKey();
}

void TfrmStepperControlKeyboard::HandleKey()
{
    // Capitals make a small step and small letters a large one. A small letter's code is 32 above
    // its capital's: U is 85 and u is 117, so the two never meet in one case.
    switch (iKey) {
    case 85: // U
        bitBtnUpClick();
        break;
    case 68: // D
        bitBtnDownClick();
        break;
    case 76: // L
        bitBtnLeftClick();
        break;
    case 82: // R
        bitBtnRightClick();
        break;
    case 117: // u
        bitBtnUpFastClick();
        break;
    case 100: // d
        bitBtnDownFastClick();
        break;
    case 108: // l
        bitBtnLeftFastClick();
        break;
    case 114: // r
        bitBtnRightFastClick();
        break;
    case 1:  // Ctrl+A
    case 32: // space
        ShowMessage(QStringLiteral(
            "Illegal key pressed: cannot handle non-numeric keys during logging."));
        break;
    default:
        // Shows the code rather than the letter: typing x gives 120.
        ShowMessage(QStringLiteral("Ignoring key ") + QString::number(iKey));
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Jog buttons

void TfrmStepperControlKeyboard::bitBtnUpClick()
{
    // The second argument of Jog chooses the step: false is the small one, as for a plain arrow
    // key. The handlers below differ only in direction and in this flag.
    jogButtons->Jog(TJogDirection::jdUp, false);
}

void TfrmStepperControlKeyboard::bitBtnUpFastClick()
{
    // true asks for the large step, as Shift with an arrow key does.
    jogButtons->Jog(TJogDirection::jdUp, true);
}

void TfrmStepperControlKeyboard::bitBtnRightClick()
{
    jogButtons->Jog(TJogDirection::jdRight, false);
}

void TfrmStepperControlKeyboard::bitBtnRightFastClick()
{
    jogButtons->Jog(TJogDirection::jdRight, true);
}

void TfrmStepperControlKeyboard::bitBtnDownClick()
{
    jogButtons->Jog(TJogDirection::jdDown, false);
}

void TfrmStepperControlKeyboard::bitBtnDownFastClick()
{
    jogButtons->Jog(TJogDirection::jdDown, true);
}

void TfrmStepperControlKeyboard::bitBtnLeftClick()
{
    jogButtons->Jog(TJogDirection::jdLeft, false);
}

void TfrmStepperControlKeyboard::bitBtnLeftFastClick()
{
    jogButtons->Jog(TJogDirection::jdLeft, true);
}

// ---------------------------------------------------------------------------------------------
// Step sizes and the exact position

void TfrmStepperControlKeyboard::StoreStepSize(QLineEdit *field, TStageStep step)
{
    // Runs at every change of the text, not at the end of editing: typing 250 stores 2, then 25,
    // then 250. Without a stage there is nowhere to store a step.
    if (!mScopeSlide || !mScopeSlide->steppingStage)
        return;
    const QString text = TrimmedText(field->text());
    // An empty field is not treated as an error, since it is passed through while a number is
    // retyped. The stage keeps the step stored last.
    if (text.isEmpty()) {
        fieldChecks->Accept(field);
        return;
    }
    TSteppingStage &stage = *mScopeSlide->steppingStage;
    qint32 value = 0;
    if (!Delphi::TryStrToInt(text, value)) {
        // What a valid beginning of the text stored goes back: the stage keeps the step the
        // window was opened with until the field holds a whole number again.
        stage.SetStepSize(step, stepsOnSetup.value(field, stage.StepSize(step)));
        fieldChecks->Refuse(field, QStringLiteral("Must be an integer value (in units of the "
                                                  "smallest addressable unit for the stepper)"));
        return;
    }
    fieldChecks->Accept(field);
    stage.SetStepSize(step, value);
}

void TfrmStepperControlKeyboard::edtSmallStepSizeXChange()
{
    StoreStepSize(edtSmallStepSizeX, TStageStep::smallX);
}

void TfrmStepperControlKeyboard::edtLargeStepSizeXChange()
{
    StoreStepSize(edtLargeStepSizeX, TStageStep::largeX);
}

void TfrmStepperControlKeyboard::edtSmallStepSizeYChange()
{
    StoreStepSize(edtSmallStepSizeY, TStageStep::smallY);
}

void TfrmStepperControlKeyboard::edtLargeStepSizeYChange()
{
    StoreStepSize(edtLargeStepSizeY, TStageStep::largeY);
}

void TfrmStepperControlKeyboard::EnableGoToExactPosition()
{
    // Both texts must be whole numbers; clearing either field disables the button again.
    btnGoToExactPosition->setEnabled(IsInteger(edtGoToExactX->text()) &&
                                     IsInteger(edtGoToExactY->text()));
}

void TfrmStepperControlKeyboard::Edit1Change()
{
    // Serves the x field, as connected in CreateGoToGroup.
    EnableGoToExactPosition();
}

void TfrmStepperControlKeyboard::edtGoToExactYChange()
{
    EnableGoToExactPosition();
}

void TfrmStepperControlKeyboard::btnGoToExactPositionClick()
{
    qint32 x = 0;
    qint32 y = 0;
    // Needed although the button is disabled for such texts: Return or Enter in a field calls this
    // method directly through eventFilter, whatever the state of the button.
    if (!Delphi::TryStrToInt(edtGoToExactX->text(), x) ||
        !Delphi::TryStrToInt(edtGoToExactY->text(), y)) {
        ShowMessage(QStringLiteral("Illegal numeric value (i.e. value does not decode to an "
                                   "integer) in edit field: ") +
                    edtGoToExactX->text() + QStringLiteral(" or ") + edtGoToExactY->text());
        return;
    }
    try {
        // Stage() is called inside the try, so a missing stage is reported in the same way as a
        // move that fails.
        Stage()->MoveTo(x, y);
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("TfrmStepperControlKeyboard.btnGoToExactPositionClick error: ") +
                  ErrorText(error));
    }
    // Refreshes after a failure too, so the display follows the stage and not the numbers typed.
    UpdatePositionDisplay();
}

// ---------------------------------------------------------------------------------------------
// Close and Help

void TfrmStepperControlKeyboard::btnCloseClick()
{
    close();
}

void TfrmStepperControlKeyboard::btnHelpClick()
{
    // The topic is the dialog's own object name, the one set in the constructor.
    KorvelLiteHelp(this, QStringLiteral("frmStepperControlKeyboard"));
}

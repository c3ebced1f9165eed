/*
 * Builds a dialog that ties two stage positions to references typed by the operator and stores the
 * resulting calibration in the stage. The constructor creates and wires the controls without a
 * slide; Setup must then supply one before the window is shown, because the handlers that need a
 * slide do nothing until it is there. Go-to, jog and landmark actions move the stage, the marking
 * buttons change the two point records and their flags, and these paths end in Refresh, which
 * rewrites the labels, enables the buttons and repaints the drawing. Marked points stay in the
 * dialog until OK hands them to StoreCalibration, whereas removing a calibration acts on the stage
 * at once.
 */
#include "CalibrateEnglandFinder.h"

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
#include "WrappingButton.h"

#include <QEvent>
#include <QShowEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace {

const QString illegalReference = QStringLiteral("Illegal format for England Reference");
// Seen only until the first Refresh with a slide, which writes coordinates into both labels
// whether or not the points are marked.
const QString unset = QStringLiteral("< Unset >");
constexpr int jogGap = 4; // between the drawing and the jog buttons

// Gives "(1200, 3400)" for a point without a reference and "(1200, 3400)  K34/3" for one with it,
// so the operator can see which point still lacks its reference.
QString PointText(const TEnglandFinderPoint &point)
{
    const QString position = QStringLiteral("(%1, %2)").arg(point.x).arg(point.y);
    return point.reference.isEmpty() ? position : position + QStringLiteral("  ") + point.reference;
}

} // namespace

TfrmCalibrateEnglandFinder::TfrmCalibrateEnglandFinder(QWidget *parent) : QDialog(parent)
{
    // The name is also what btnHelpClick passes on to the help, so changing it changes which help
    // is asked for.
    setObjectName(QStringLiteral("frmCalibrateEnglandFinder"));
    setWindowTitle(QStringLiteral("KorvelLite: Calibrate England Finder"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(CreatePositionPanel());
    // Only the drawing group has a stretch factor, so it takes the extra height when the window
    // grows and the other rows keep theirs.
    layout->addWidget(CreateDrawingGroup(), 1);
    layout->addWidget(CreateGoToAndSetGroups());
    layout->addWidget(CreateButtonsPanel());
    resize(461, 544);
    // Has to follow the four Create calls: it connects controls that are null pointers until those
    // have run.
    ConnectHandlers();
    FormCreate();
}

// The reference box loses the focus as the window goes: that late exit must not reach a window
// that is half gone.
TfrmCalibrateEnglandFinder::~TfrmCalibrateEnglandFinder()
{
    disconnect(edtEnglandRef, nullptr, this, nullptr);
    // The child widgets are deleted by the base class after this body has run, so the group could
    // still send events to a filter whose derived part no longer exists.
    grpCalibrationPOints->removeEventFilter(this);
}

QWidget *TfrmCalibrateEnglandFinder::CreatePositionPanel()
{
    auto *panel = NamedControl<QWidget>(this, "pnlCurrentPosition");
    lblBottomLeftValue = NamedControl<QLabel>(panel, "lblBottomLeftValue", unset);
    lblTopRightValue = NamedControl<QLabel>(panel, "lblTopRightValue", unset);
    lblCurrentXmm = NamedControl<QLabel>(panel, "lblCurrentXmm");
    lblCurrentYmm = NamedControl<QLabel>(panel, "lblCurrentYmm");
    lblCurrentPositionIntrinsicUnits =
        NamedControl<QLabel>(panel, "lblCurrentPositionIntrinsicUnits");
    lblEnglandFinderRef = NamedControl<QLabel>(panel, "lblEnglandFinderRef");
    edtEnglandRef = NamedControl<QLineEdit>(panel, "edtEnglandRef");
    btnGoTo = NamedAutoDefaultButton(panel, "btnGoTo", QStringLiteral("Go To"));
    QLabel *reference =
        NamedControl<QLabel>(panel, "lblEnglandRef", QStringLiteral("England Reference"));
    reference->setBuddy(edtEnglandRef);

    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 8, 8, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(
        NamedControl<QLabel>(panel, "lblCalibrationPoints", QStringLiteral("Calibration points :")),
        0, 0, 1, 2);
    grid->addWidget(NamedControl<QLabel>(panel, "lblBottomLeft", QStringLiteral("Bottom, Left :")),
                    1, 0);
    grid->addWidget(lblBottomLeftValue, 1, 1, 1, 3);
    grid->addWidget(NamedControl<QLabel>(panel, "lblTopRight", QStringLiteral("Top, Right :")), 2,
                    0);
    grid->addWidget(lblTopRightValue, 2, 1, 1, 3);
    grid->addWidget(
        NamedControl<QLabel>(panel, "lblCurrentPosition", QStringLiteral("Current Position:  ")), 3,
        0);
    grid->addWidget(lblCurrentXmm, 3, 1);
    grid->addWidget(lblCurrentYmm, 3, 2, 1, 2);
    grid->addWidget(lblCurrentPositionIntrinsicUnits, 4, 1);
    grid->addWidget(lblEnglandFinderRef, 4, 2, 1, 2);
    grid->addWidget(reference, 5, 0);
    grid->addWidget(edtEnglandRef, 5, 1);
    grid->addWidget(
        NamedControl<QLabel>(panel, "lblEnglandRefExample", QStringLiteral("e.g. K34/3")), 5, 2);
    grid->addWidget(btnGoTo, 5, 3);
    grid->setColumnStretch(2, 1);
    return panel;
}

// The group gets no layout: the drawing panel and the jog buttons are positioned by hand in
// PlaceDrawingAndJogButtons, which the event filter installed here calls on each resize of the
// group.
QGroupBox *TfrmCalibrateEnglandFinder::CreateDrawingGroup()
{
    grpCalibrationPOints =
        NamedControl<QGroupBox>(this, "grpCalibrationPOints", QStringLiteral("Calibration Points"));
    grpCalibrationPOints->setMinimumHeight(170);
    pnlPositionRel = NamedControl<QWidget>(grpCalibrationPOints, "pnlPositionRel");
    pnlPositionRel->setToolTip(QStringLiteral("3\" x 1\" slide (75mm x 25 mm)"));
    pnlPositionRel->setAccessibleName(pnlPositionRel->toolTip());
    paintSlide = NamedFillingPaintBox(pnlPositionRel, "paintSlide");
    paintSlide->onPaint = [this](QPainter &painter) { paintSlidePaint(painter); };
    jogButtons = new TJogButtons(grpCalibrationPOints, false);
    jogButtons->steps = FixedHundredAndThousandSteps;
    // The slide is looked up when the function is called, not now: at this point mscopeSlide is
    // still null, and Setup may later put another slide in its place.
    jogButtons->stage = [this]() -> TSteppingStage * {
        return mscopeSlide ? mscopeSlide->steppingStage : nullptr;
    };
    grpCalibrationPOints->installEventFilter(this);
    return grpCalibrationPOints;
}

// Lays out three groups side by side: going to a marked point, going to a slide landmark, and
// marking or clearing points. The first two only move the stage; the third changes the point
// records or the stored calibration.
QWidget *TfrmCalibrateEnglandFinder::CreateGoToAndSetGroups()
{
    auto *row = NamedControl<QWidget>(this, "pnlGoToAndSet");

    auto *goToPoint = NamedControl<QGroupBox>(row, "grpGoToCalibrationPoint",
                                              QStringLiteral("Go to Calibration Point:"));
    btnBottomLeftAoI =
        NamedAutoDefaultButton(goToPoint, "btnBottomLeftAoI", QStringLiteral("Bottom, Left"));
    btnTopRightAoI =
        NamedAutoDefaultButton(goToPoint, "btnTopRightAoI", QStringLiteral("Top Right"));
    auto *points = new QVBoxLayout(goToPoint);
    points->addWidget(btnBottomLeftAoI);
    points->addWidget(btnTopRightAoI);
    points->addStretch();

    auto *goToSlide =
        NamedControl<QGroupBox>(row, "grpGoToSlide", QStringLiteral("Go to (Slide):"));
    // The landmark object creates its own buttons as children of the group; here they are only put
    // in order, corners first and the centre last.
    landmarkButtons = new TLandmarkButtons(goToSlide, EnglandFinderLandmarkCaptions());
    landmarkButtons->stage = [this]() -> TSteppingStage * {
        return mscopeSlide ? mscopeSlide->steppingStage : nullptr;
    };
    auto *landmarks = new QVBoxLayout(goToSlide);
    landmarks->setSpacing(2);
    for (QPushButton *button :
         {landmarkButtons->btnTopLeftOfSlide, landmarkButtons->btnTopRightOfSlide,
          landmarkButtons->btnBottomLeftOfSlide, landmarkButtons->btnBottomRightOfSlide,
          landmarkButtons->btnCentreOfSlide})
        landmarks->addWidget(button);

    auto *setPoint =
        NamedControl<QGroupBox>(row, "grpSetAoI", QStringLiteral("Set Calibration Point :"));
    btnSetAsCalibrationPt1 =
        NamedControl<TWrappingButton>(setPoint, "btnSetAsCalibrationPt1",
                                      QStringLiteral("  Set as Calibration          point 1"));
    btnSetAsCalibrationPt2 =
        NamedControl<TWrappingButton>(setPoint, "btnSetAsCalibrationPt2",
                                      QStringLiteral("  Set as Calibration          point 2"));
    btnClearCalibration = NamedControl<TWrappingButton>(
        setPoint, "btnClearCalibration", QStringLiteral("  Clear Calibration            Points"));
    btnRemoveCalibration = NamedControl<TWrappingButton>(setPoint, "btnRemoveCalibration",
                                                         QStringLiteral("Remove calibration"));
    btnRemoveCalibration->setToolTip(
        QStringLiteral("Forgets the England Finder calibration stored with the stage: references "
                       "convert by the stage's travel again"));
    btnSetAsCalibrationPt1->setToolTip(
        QStringLiteral("Marks where the stage is as calibration point 1, with the England Finder "
                       "reference typed above (read off the slide at the cross-hairs)"));
    btnSetAsCalibrationPt2->setToolTip(
        QStringLiteral("Marks where the stage is as calibration point 2, with the England Finder "
                       "reference typed above (read off the slide at the cross-hairs)"));
    auto *set = new QVBoxLayout(setPoint);
    set->setSpacing(2);
    set->addWidget(btnSetAsCalibrationPt1);
    set->addWidget(btnSetAsCalibrationPt2);
    set->addWidget(btnClearCalibration);
    set->addWidget(btnRemoveCalibration);
    set->addStretch();

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(goToPoint);
    layout->addWidget(goToSlide);
    layout->addWidget(setPoint);
    return row;
}

QWidget *TfrmCalibrateEnglandFinder::CreateButtonsPanel()
{
    const TDialogButtons buttons = NamedDialogButtons(this);
    btnOK = buttons.btnOK;
    btnCancel = buttons.btnCancel;
    btnHelp = buttons.btnHelp;
    return buttons.pnlButtons;
}

// The jog and landmark objects move the stage themselves and report it through Moved, so Refresh
// is all that is left to do here. The dialog's own go-to buttons pass through MoveAndRefresh
// instead.
void TfrmCalibrateEnglandFinder::ConnectHandlers()
{
    connect(jogButtons, &TJogButtons::Moved, this, &TfrmCalibrateEnglandFinder::Refresh);
    connect(landmarkButtons, &TLandmarkButtons::Moved, this, &TfrmCalibrateEnglandFinder::Refresh);
    connect(btnBottomLeftAoI, &QPushButton::clicked, this,
            &TfrmCalibrateEnglandFinder::btnBottomLeftAoIClick);
    connect(btnTopRightAoI, &QPushButton::clicked, this,
            &TfrmCalibrateEnglandFinder::btnTopRightAoIClick);
    connect(edtEnglandRef, &QLineEdit::textChanged, this,
            &TfrmCalibrateEnglandFinder::edtEnglandRefChange);
    // Qt emits editingFinished on Return as well as when the box loses the focus, so the check of
    // the reference runs in both cases.
    connect(edtEnglandRef, &QLineEdit::editingFinished, this,
            &TfrmCalibrateEnglandFinder::edtEnglandRefExit);
    connect(btnGoTo, &QPushButton::clicked, this, &TfrmCalibrateEnglandFinder::btnGoToClick);
    connect(btnSetAsCalibrationPt1, &QPushButton::clicked, this,
            &TfrmCalibrateEnglandFinder::btnSetAsCalibrationPt1Click);
    connect(btnSetAsCalibrationPt2, &QPushButton::clicked, this,
            &TfrmCalibrateEnglandFinder::btnSetAsCalibrationPt2Click);
    connect(btnClearCalibration, &QPushButton::clicked, this,
            &TfrmCalibrateEnglandFinder::btnClearCalibrationClick);
    connect(btnRemoveCalibration, &QPushButton::clicked, this,
            &TfrmCalibrateEnglandFinder::btnRemoveCalibrationClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCalibrateEnglandFinder::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCalibrateEnglandFinder::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmCalibrateEnglandFinder::btnHelpClick);
}

// The resize is observed but not consumed: the result comes from the base class, so the group
// still handles the event itself. Its size is already the new one when the event arrives, which
// the placing relies on.
bool TfrmCalibrateEnglandFinder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grpCalibrationPOints && event->type() == QEvent::Resize)
        PlaceDrawingAndJogButtons();
    return QDialog::eventFilter(watched, event);
}

// Dereferences both pointers unchecked, so a caller must first know that mscopeSlide is set. Setup
// accepts a slide only when it has a stage, which covers the second pointer.
TSteppingStage &TfrmCalibrateEnglandFinder::Stage() const
{
    return *mscopeSlide->steppingStage;
}

// Runs the command at once and turns a standard exception into a message starting with the prefix.
// Qt does not support exceptions that leave a slot and pass through its event loop. Steps after
// the one that threw are skipped, so a failed move is not followed by a Refresh.
template <typename Command>
void TfrmCalibrateEnglandFinder::Guarded(const QString &prefix, Command command)
{
    try {
        command();
    } catch (const std::exception &error) {
        ShowError(prefix + ErrorText(error));
    }
}

// The drawing keeps the slide's shape in the middle of the group, with room for a row of jog
// buttons above and below it and a column on each side. The up and down pairs sit either side
// of the drawing's middle column, the left and right pairs either side of its middle row.
void TfrmCalibrateEnglandFinder::PlaceDrawingAndJogButtons()
{
    // The size of one button stands for all eight: the margins and the offsets below are right
    // only while the jog buttons are equally large.
    const QSize button = jogButtons->bitBtnUp->size();
    const int top = grpCalibrationPOints->contentsRect().top();
    TPanelMargins margins;
    // The margins are one button plus the gap on each side. The top also adds the group's title
    // area, and the bottom and sides add a few pixels so the buttons do not touch the frame.
    margins.top = top + button.height() + jogGap;
    margins.bottom = button.height() + jogGap + 4;
    margins.left = margins.right = button.width() + jogGap + 8;
    // Without a slide, or with a height of zero that could not be divided by, the shape falls back
    // to 3 to 1, that of a 75 mm by 25 mm slide.
    const double ratio = mscopeSlide && mscopeSlide->slideHeight > 0
                             ? mscopeSlide->slideLength / mscopeSlide->slideHeight
                             : 3.0;
    const QRect panel = FitSlidePanel(grpCalibrationPOints->size(), margins, ratio);
    pnlPositionRel->setGeometry(panel);

    const int w = button.width();
    const int h = button.height();
    const int midX = panel.left() + panel.width() / 2;
    const int midY = panel.top() + panel.height() / 2;
    const int above = panel.top() - jogGap - h;
    // QRect::bottom() and right() give the last pixel inside the rectangle, so one is added to
    // reach the first pixel outside it before the gap is applied.
    const int below = panel.bottom() + 1 + jogGap;
    const int leftOf = panel.left() - jogGap - w;
    const int rightOf = panel.right() + 1 + jogGap;
    // Each pair leaves a space of one button between its halves. With w = 24 the first button
    // starts at midX - 36 and ends at midX - 12, and the second covers midX + 12 to midX + 36.
    jogButtons->bitBtnUp->move(midX - (3 * w) / 2, above);
    jogButtons->bitBtnUpFast->move(midX + w / 2, above);
    jogButtons->bitBtnDown->move(midX - (3 * w) / 2, below);
    jogButtons->bitBtnDownFast->move(midX + w / 2, below);
    jogButtons->bitBtnLeft->move(leftOf, midY - (3 * h) / 2);
    jogButtons->bitBtnLeftFast->move(leftOf, midY + h / 2);
    jogButtons->bitBtnRight->move(rightOf, midY - (3 * h) / 2);
    jogButtons->bitBtnRightFast->move(rightOf, midY + h / 2);
}

// ---------------------------------------------------------------------------------------------
// Set-up and showing

bool TfrmCalibrateEnglandFinder::Setup(TMicroscopeSlide *slide)
{
    // Refused before anything is assigned, so a failed call with a bad slide leaves the earlier
    // slide and points as they were.
    if (!slide || !slide->steppingStage) {
        ShowWarning(QStringLiteral("Arrived in frmCalibrateEnglandFinder.Setup without a valid "
                                   "microscopeSlide object; please contact VNT."));
        return false;
    }
    try {
        mscopeSlide = slide;
        const TRect &area = slide->areaOfInterest;
        // Both points start without a reference, so pressing OK straight after Setup stores no
        // calibration.
        calibrationPt1 = {area.Left, area.Bottom, QString()};
        calibrationPt2 = {area.Right, area.Top, QString()};
        // A corner counts as marked only when both its coordinates are above zero. With Left = 0
        // and Bottom = 500 point 1 holds those values but is unmarked: its go-to button stays
        // disabled and it is not drawn.
        calibrationPt1Set = area.Left > 0 && area.Bottom > 0;
        calibrationPt2Set = area.Right > 0 && area.Top > 0;
        // Needed even though the group's size has not changed: the drawing's proportions come from
        // the slide, which has only just become known.
        PlaceDrawingAndJogButtons();
        Refresh();
        return true;
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("Error in TfrmCalibrateEnglandFinder.Setup: ") + ErrorText(error));
        return false;
    }
}

// Hands back the slide given to Setup, or null before that. The points themselves are read from
// the public fields.
void TfrmCalibrateEnglandFinder::GetCalibrationPoints(TMicroscopeSlide *&slide) const
{
    slide = mscopeSlide;
}

// A window restored from the task bar is shown again by the system: that is no new use, and
// the stage stays where the operator left it.
void TfrmCalibrateEnglandFinder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Opening the window moves the stage: to point 1 when either point is marked, otherwise to the
// centre landmark. The position labels are then read from the stage after that move.
void TfrmCalibrateEnglandFinder::FormShow()
{
    if (!mscopeSlide)
        return;
    Guarded(QStringLiteral("TfrmCalibrateEnglandFinder.FormShow, error: "), [this] {
        // Point 1 even when only point 2 is marked.
        const QPoint target = calibrationPt1Set || calibrationPt2Set
                                  ? QPoint(calibrationPt1.x, calibrationPt1.y)
                                  : LandmarkTarget(Stage(), TLandmark::lmCentre);
        Stage().MoveTo(target.x(), target.y());
        Refresh();
    });
}

void TfrmCalibrateEnglandFinder::Refresh()
{
    if (!mscopeSlide)
        return;
    lblBottomLeftValue->setText(PointText(calibrationPt1));
    lblTopRightValue->setText(PointText(calibrationPt2));
    const TSteppingStage &stage = Stage();
    lblCurrentXmm->setText(CurrentXInMillimetres(stage));
    lblCurrentYmm->setText(CurrentYInMillimetres(stage));
    lblCurrentPositionIntrinsicUnits->setText(CurrentPositionInIntrinsicUnits(stage));
    // The marks decide only whether the reference is written. The conversion is given the stage's
    // position and not the points, so marks that OK has not yet stored do not change the result.
    if (calibrationPt1Set && calibrationPt2Set)
        lblEnglandFinderRef->setText(
            mscopeSlide->EnglandFinderReference(stage.CurrentX(), stage.CurrentY()));
    btnBottomLeftAoI->setEnabled(calibrationPt1Set);
    btnTopRightAoI->setEnabled(calibrationPt2Set);
    // Depends on what the stage holds and not on the marks, so a calibration from an earlier use
    // can be removed with no point marked.
    btnRemoveCalibration->setEnabled(TEnglandFinderCalibration::IsCalibrated(stage));
    paintSlide->update();
}

void TfrmCalibrateEnglandFinder::paintSlidePaint(QPainter &painter)
{
    const QSize size = paintSlide->size();
    // No message box from inside a repaint: a travel that cannot be drawn stays blank.
    try {
        if (mscopeSlide) {
            const TSteppingStage &stage = Stage();
            const TTravel travel = TTravel::Of(stage);
            QVector<QPoint> marks;
            // Only marked points are drawn. The coordinates of an unmarked one remain in its
            // record, so the flag has to be tested rather than the values.
            if (calibrationPt1Set)
                marks << QPoint(calibrationPt1.x, calibrationPt1.y);
            if (calibrationPt2Set)
                marks << QPoint(calibrationPt2.x, calibrationPt2.y);
            if (travel.IsDrawable()) {
                PaintTravelWithMarks(painter, size, travel, stage.CurrentX(), stage.CurrentY(),
                                     marks);
                return;
            }
        }
    } catch (const std::exception &) {
    }
    // Reached without a slide, with a travel that cannot be drawn, or after an exception. A
    // successful drawing has already returned, so this fill cannot cover it.
    painter.fillRect(QRect(QPoint(0, 0), size), SlideColours::silver);
}

// ---------------------------------------------------------------------------------------------
// Moving

void TfrmCalibrateEnglandFinder::MoveAndRefresh(qint32 x, qint32 y)
{
    if (!mscopeSlide)
        return;
    Guarded(QStringLiteral("TfrmCalibrateEnglandFinder error: "), [&] {
        Stage().MoveTo(x, y);
        Refresh();
    });
}

void TfrmCalibrateEnglandFinder::btnBottomLeftAoIClick()
{
    MoveAndRefresh(calibrationPt1.x, calibrationPt1.y);
}

void TfrmCalibrateEnglandFinder::btnTopRightAoIClick()
{
    MoveAndRefresh(calibrationPt2.x, calibrationPt2.y);
}

// Nothing typed is nothing to complain about.
void TfrmCalibrateEnglandFinder::edtEnglandRefExit()
{
    if (!mscopeSlide)
        return;
    const QString text = edtEnglandRef->text().toUpper();
    // The text is replaced only when it differs, since setText moves the cursor to the end and
    // clears the undo history.
    if (text != edtEnglandRef->text())
        edtEnglandRef->setText(text);
    qint32 x = 0;
    qint32 y = 0;
    // The conversion serves only as a test here: x and y are dropped and the stage does not move.
    // Going there is left to btnGoToClick.
    if (!TrimmedText(text).isEmpty() && !mscopeSlide->EnglandFinderToAbsoluteCoords(text, x, y))
        ShowMessage(illegalReference);
}

void TfrmCalibrateEnglandFinder::btnGoToClick()
{
    if (!mscopeSlide)
        return;
    qint32 x = 0;
    qint32 y = 0;
    if (!mscopeSlide->EnglandFinderToAbsoluteCoords(edtEnglandRef->text(), x, y)) {
        ShowMessage(illegalReference);
        return;
    }
    // Beyond the travel the stage would stop at its edge, in another square.
    const QString outside = EnglandFinderOutsideTravel(Stage(), edtEnglandRef->text(), x, y);
    if (outside.isEmpty())
        MoveAndRefresh(x, y);
    else
        ShowMessage(outside);
}

// ---------------------------------------------------------------------------------------------
// Marking

// The point becomes where the stage is, with the reference typed in the box when there is
// one. A reference that does not parse marks nothing.
bool TfrmCalibrateEnglandFinder::SetCalibrationPoint(TEnglandFinderPoint &point)
{
    if (!mscopeSlide)
        return false;
    // Trimmed and put in capitals before parsing, so " k34/3" is recorded as "K34/3".
    const QString reference = TrimmedText(edtEnglandRef->text()).toUpper();
    TEnglandFinderText parsed;
    if (!reference.isEmpty() && !ParseEnglandFinderText(reference, parsed)) {
        ShowMessage(illegalReference);
        return false;
    }
    // Assigned only after the check, so a rejected reference leaves the earlier mark whole. An
    // empty box is accepted and replaces any earlier reference with none, which StoreCalibration
    // may then object to.
    point = {Stage().CurrentX(), Stage().CurrentY(), reference};
    return true;
}

void TfrmCalibrateEnglandFinder::btnSetAsCalibrationPt1Click()
{
    if (SetCalibrationPoint(calibrationPt1)) {
        calibrationPt1Set = true;
        Refresh();
    }
}

void TfrmCalibrateEnglandFinder::btnSetAsCalibrationPt2Click()
{
    if (SetCalibrationPoint(calibrationPt2)) {
        calibrationPt2Set = true;
        Refresh();
    }
}

// Drops the marks and references but keeps the coordinates, which the labels go on showing. The
// calibration stored in the stage is not touched, and OK then stores nothing.
void TfrmCalibrateEnglandFinder::btnClearCalibrationClick()
{
    calibrationPt1Set = false;
    calibrationPt2Set = false;
    calibrationPt1.reference.clear();
    calibrationPt2.reference.clear();
    Refresh();
}

// The stage's values go back to their defaults, which the stage saves as they are (a ten-square
// distance of 10 is no calibration), so the removal lasts beyond this run. Clearing the points
// alone cannot do it: an empty calibration is never stored.
void TfrmCalibrateEnglandFinder::btnRemoveCalibrationClick()
{
    if (!mscopeSlide || !TEnglandFinderCalibration::IsCalibrated(Stage()))
        return;
    if (!Confirm(QStringLiteral("Remove the England Finder calibration stored with the stage? "
                                "References will then convert by the stage's travel, as before "
                                "any calibration.")))
        return;
    // Takes effect at once, so Cancel does not bring the calibration back. The marked points are
    // left alone: if both carry references, OK stores a new calibration from them.
    TEnglandFinderCalibration().StoreIn(Stage());
    Refresh();
}

// ---------------------------------------------------------------------------------------------
// Closing

// Both points marked with the references read at them: the calibration goes into the stage.
// A point with a reference and one without, or points that do not fit a grid, leave the
// dialog open to be put right. False then.
bool TfrmCalibrateEnglandFinder::StoreCalibration()
{
    // A point counts only when it is marked and has a reference. Corners taken over by Setup have
    // none, so marking just one point with a reference leads to the warning below.
    const bool first = calibrationPt1Set && !calibrationPt1.reference.isEmpty();
    const bool second = calibrationPt2Set && !calibrationPt2.reference.isEmpty();
    // Nothing was read off the slide, so the dialog may close and whatever calibration the stage
    // holds stays in force.
    if (!first && !second)
        return true;
    if (first != second) {
        ShowWarning(QStringLiteral("Calibration point %1 has no England Finder reference: type "
                                   "the reference read at the cross-hairs and set the point "
                                   "again, or Cancel.")
                        .arg(first ? 2 : 1));
        // The number names the point that lacks its reference: when first is true the text says 2,
        // otherwise 1.
        return false;
    }
    TEnglandFinderCalibration calibration;
    // The outcome comes back as text, empty when the two points fit. Only then is calibration
    // written to the stage, so a rejected pair leaves the stored one unchanged.
    const QString problem =
        TEnglandFinderCalibration::FromPoints(calibrationPt1, calibrationPt2, calibration);
    if (!problem.isEmpty()) {
        ShowWarning(problem);
        return false;
    }
    calibration.StoreIn(Stage());
    return true;
}

// Makes the step sizes positive, for example -50 becomes 50, and then tries to store the
// calibration. The steps have already changed if StoreCalibration keeps the dialog open. An error
// in the step part is shown but does not prevent the storing or the closing.
void TfrmCalibrateEnglandFinder::btnOKClick()
{
    if (mscopeSlide) {
        try {
            // Checked: the most negative step has no positive counterpart in 32 bits.
            const auto magnitude = [](qint32 step) {
                return step < 0 ? Delphi::Sub(0, step) : step;
            };
            mscopeSlide->xStep = magnitude(mscopeSlide->xStep);
            mscopeSlide->yStep = magnitude(mscopeSlide->yStep);
        } catch (const std::exception &error) {
            ShowError(QStringLiteral("TfrmCalibrateEnglandFinder.btnOKClick error: ") +
                      ErrorText(error));
        }
        if (!StoreCalibration())
            return;
    }
    done(mrOk);
}

// Closes without storing the marked points. The stage stays where it was last moved to.
void TfrmCalibrateEnglandFinder::btnCancelClick()
{
    done(mrCancel);
}

void TfrmCalibrateEnglandFinder::btnHelpClick()
{
    KorvelLiteHelp(this, objectName());
}

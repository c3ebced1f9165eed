/*
 * Lets the operator drive the stage and take its position as the two points that define the area
 * of interest. A click on either setting button reads the stage, and the slide's coverage shape
 * decides which edges or centre coordinates that position gives; bottomLeftSet and topRightSet
 * record which points are known, and the area is recomputed once both are. Edits go straight into
 * the slide's areaOfInterest, so OK only closes the window while Cancel restores the area held on
 * entry. Setup must succeed before the window is of use, as the handlers that need a slide return
 * early without one.
 */
#include "SetAreaOfInterest.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "JogButtons.h"
#include "KORgloblShared.h"
#include "NamedControl.h"
#include "PaintBox.h"
#include "SteppingStage.h"
#include "SystemInfo.h"

#include <QClipboard>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

// Used both for placing the jog buttons and for the clearance around the panel in PlaceSlidePanel,
// which have to agree.
const int designedLeftColumnX = 8;
const QSize jogButtonSize(30, 30);

bool AskToTruncate()
{
    // Only Yes truncates; any other way of closing the message counts as a refusal.
    return MessageDlg(QStringLiteral("This places the right hand end outside the "
                                     "mscopeSlide.stepper limits; truncate?"),
                      TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo) == mrYes;
}

// a + 2 (b - a) and a - 2 (a - b): the far end of an axis mirrored about its centre b.
qint32 MirroredAbout(qint32 a, qint32 b)
{
    // The sum is done in 64 bits so that doubling cannot wrap before the result is brought back to
    // 32. With a = 100 and b = 250 it is 100 + 2 * 150 = 400, as far beyond b as a lies before it.
    return Delphi::Checked(qint64(a) + 2 * (qint64(b) - a));
}

QString BoundsWarning(const char *side, qint32 bound)
{
    // The text gives the value that is kept in place of the stage position; callers store that
    // bound before they show the warning.
    return QStringLiteral("This point is outside the allowed ") + QLatin1String(side) +
           QStringLiteral(" movement bounds of the mscopeSlide.stepper; it will be set as ") +
           QString::number(bound);
}

QString NowText()
{
    return SystemInfo::FileDateTimeText(QDateTime::currentDateTime(), CurrentFormatSettings());
}

} // namespace

TfrmSetAreaOfInterest::TfrmSetAreaOfInterest(QWidget *parent)
    : TAreaOfInterestWindow(parent, QStringLiteral("frmSetAreaOfInterest"))
{
    setWindowTitle(QStringLiteral("KorvelLite: Set Area of Interest"));
    CreateSlideGroup();
    grpShowSlide->setMinimumSize(420, 200);
    // The panel and jog buttons are placed by coordinates, not by a layout, so eventFilter has to
    // hear of each resize of the group.
    grpShowSlide->installEventFilter(this);
    jogButtons = new TJogButtons(grpShowSlide, true);
    jogButtons->steps = SmallAndLargeSteps;
    // The stage is looked up through the slide at each call, because the slide arrives only with
    // Setup, after this constructor; until then the answer is null.
    jogButtons->stage = [this] { return mscopeSlide ? mscopeSlide->steppingStage : nullptr; };
    connect(jogButtons, &TJogButtons::Moved, this, [this] { UpdateAoIDisplay(); });

    btnOK = NamedButton(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("Cancel"));
    connect(btnOK, &QPushButton::clicked, this, &TfrmSetAreaOfInterest::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSetAreaOfInterest::btnCancelClick);

    auto *right = new QVBoxLayout;
    right->addWidget(CreateGoToGroup());
    right->addWidget(CreateSettingPanel());
    right->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addWidget(grpShowSlide, 0, 0);
    // The right-hand column spans two rows, beside both the drawing and the report, and the OK and
    // Cancel row spans both columns. Spare room goes to the drawing's cell.
    grid->addLayout(right, 0, 1, 2, 1);
    grid->addWidget(CreateReportGroup(), 1, 0);
    grid->addWidget(CreateButtonsPanel(btnOK, btnCancel), 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
}

QWidget *TfrmSetAreaOfInterest::CreateSettingPanel()
{
    auto *panel = NamedControl<QWidget>(this, "pnlSetAreaOfInterest");
    btnSetAsBottomLeft =
        NamedButton(panel, "btnSetAsBottomLeft", QStringLiteral("Set as Bottom Left"));
    btnSetAsTopRight = NamedButton(panel, "btnSetAsTopRight", QStringLiteral("Set as Top Right"));
    btnClearAOI = NamedButton(panel, "btnClearAOI", QStringLiteral("Clear AoI"));
    btnCopyToClipboard =
        NamedButton(panel, "btnCopyToClipboard", QStringLiteral("Copy to Clipboard"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button :
         {btnSetAsBottomLeft, btnSetAsTopRight, btnClearAOI, btnCopyToClipboard})
        layout->addWidget(button);
    connect(btnSetAsBottomLeft, &QPushButton::clicked, this,
            &TfrmSetAreaOfInterest::btnSetAsBottomLeftClick);
    connect(btnSetAsTopRight, &QPushButton::clicked, this,
            &TfrmSetAreaOfInterest::btnSetAsTopRightClick);
    connect(btnClearAOI, &QPushButton::clicked, this, &TfrmSetAreaOfInterest::btnClearAOIClick);
    connect(btnCopyToClipboard, &QPushButton::clicked, this,
            &TfrmSetAreaOfInterest::btnCopyToClipboardClick);
    return panel;
}

// ---------------------------------------------------------------------------------------------
// Set-up

bool TfrmSetAreaOfInterest::Setup(TMicroscopeSlide *msSlide)
{
    // Stays false when the slide is missing or anything throws, so the caller can tell that the
    // window is not ready to be shown.
    bool result = false;
    try {
        if (!msSlide) {
            ShowWarning(QStringLiteral("Arrived in frmSetAreaOfInterest.Setup without a valid "
                                       "microscopeSlide object; please contact VNT."));
        } else {
            mscopeSlide = msSlide;
            const TRect &aoi = mscopeSlide->areaOfInterest;
            // A corner counts as known only when both its coordinates are above 0: Left 300 with
            // Bottom 0 is still an unset corner.
            bottomLeftSet = aoi.Left > 0 && aoi.Bottom > 0;
            topRightSet = aoi.Right > 0 && aoi.Top > 0;
            // The stage is moved only when the area has a known corner to start from.
            if (bottomLeftSet)
                MoveToAoIStart();
            // Recomputing comes before the labels and the drawing are filled, so that they show
            // the area as it stands afterwards.
            RecomputeAoI();
            lblNumberOfCounts->setText(QStringLiteral("Target number of counts (steps) = ") +
                                       QString::number(mscopeSlide->nTarget));
            ShowCountsAndGrainSizes();
            // PlaceSlidePanel does nothing until there is a slide, so it has to be called here,
            // after mscopeSlide is set.
            PlaceSlidePanel();
            UpdateAoIDisplay();
            ApplyShapeCaptions();
            result = true;
        }
        setWindowTitle(QStringLiteral("KorvelLite: ") + QStringLiteral("Set Area of Interest"));
    } catch (const std::exception &error) {
        MessageDlg(QStringLiteral("Error in TfrmSetAreaOfInterest.Setup: ") +
                       QString::fromUtf8(error.what()),
                   TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        result = false;
    }
    return result;
}

void TfrmSetAreaOfInterest::GetAOI(TMicroscopeSlide *&msSlide) const
{
    // The same slide that Setup was given is handed back, not a copy; it already holds the
    // operator's changes.
    msSlide = mscopeSlide;
}

void TfrmSetAreaOfInterest::MoveToAoIStart()
{
    MoveToStartOfShape(QStringLiteral("Unexepected value of mscopeSlide.coverageShape"));
    // The stage has been sent to the start of the shape, so the step number goes back to 0 with
    // it.
    mscopeSlide->iStep = 0;
}

void TfrmSetAreaOfInterest::btnStartPositionClick()
{
    if (!mscopeSlide)
        return;
    Guarded("TfrmSetAreaOfInterest.btnStartPositionClick", [this] { MoveToAoIStart(); });
    UpdateAoIDisplay();
}

void TfrmSetAreaOfInterest::RecomputeAoI()
{
    const qint32 topBefore = mscopeSlide->areaOfInterest.Top;
    TAreaOfInterestWindow::RecomputeAoI();
    if (mscopeSlide->areaOfInterest.Top == topBefore)
        return;
    const TSetMethod set = mscopeSlide->yStepSet;
    if (set == smUserSpecifiedMicrons || set == smUserSpecifiedIncrements)
        ShowMessage(QStringLiteral("Top of Area of Interest has not changed because you have set "
                                   "the step size explicitly."));
    else
        ShowMessage(QStringLiteral(
            "Please report error: Top of Area of Interest is not  correctly defined."));
}

QString TfrmSetAreaOfInterest::CountsIntroduction() const
{
    return QStringLiteral("With current AoI, steps in x direction = ");
}

void TfrmSetAreaOfInterest::ApplySettingCaptions(const QString &bottomLeft, const QString &topRight)
{
    // Only the wording changes with the shape, not the handlers: for an ellipse the same two
    // buttons take the left end of one axis and the top of the other.
    btnSetAsBottomLeft->setText(bottomLeft);
    btnSetAsTopRight->setText(topRight);
}

// ---------------------------------------------------------------------------------------------
// The drawing's panel and the jog buttons around it

bool TfrmSetAreaOfInterest::eventFilter(QObject *watched, QEvent *event)
{
    // A widget already has its new size when its resize event arrives, so the places can be worked
    // out here. The event is then passed on, not swallowed.
    if (watched == grpShowSlide && event->type() == QEvent::Resize)
        PlaceSlidePanel();
    return TAreaOfInterestWindow::eventFilter(watched, event);
}

void TfrmSetAreaOfInterest::PlaceSlidePanel()
{
    // A resize can arrive before Setup, when there are no slide dimensions to work from.
    if (!mscopeSlide)
        return;
    const QRect panel =
        SlidePanelRect(grpShowSlide->size(), mscopeSlide->slideLength, mscopeSlide->slideHeight);
    pnlPositionRel->setGeometry(panel);
    // Room for the panel and a row or column of jog buttons on each side.
    const int clearance = 2 * (jogButtonSize.width() + 5 + designedLeftColumnX);
    // The clearance is 2 * (30 + 5 + 8) = 86, so a panel of 400 by 150 asks for at least 486 by
    // 252. Raising the minimum can itself resize the group, and eventFilter then calls this method
    // again.
    grpShowSlide->setMinimumSize(panel.width() + clearance, panel.height() + clearance + 16);
    // The group's width is read after the minimum has been raised, so the buttons are placed for
    // the width the group now has.
    const TJogButtonPlaces places = PlaceJogButtonsAroundPanel(panel, grpShowSlide->width(),
                                                               jogButtonSize, designedLeftColumnX);
    const TJogButtons &jog = *jogButtons;
    jog.bitBtnUp->move(places.up);
    jog.bitBtnUpFast->move(places.upFast);
    jog.bitBtnUpAllTheWay->move(places.upAllTheWay);
    jog.bitBtnDown->move(places.down);
    jog.bitBtnDownFast->move(places.downFast);
    jog.bitBtnDownAllTheWay->move(places.downAllTheWay);
    jog.bitBtnLeft->move(places.left);
    jog.bitBtnLeftFast->move(places.leftFast);
    jog.bitBtnLeftAllTheWay->move(places.leftAllTheWay);
    jog.bitBtnRight->move(places.right);
    jog.bitBtnRightFast->move(places.rightFast);
    jog.bitBtnRightAllTheWay->move(places.rightAllTheWay);
}

// ---------------------------------------------------------------------------------------------
// Setting the defining points

void TfrmSetAreaOfInterest::btnSetAsBottomLeftClick()
{
    if (!mscopeSlide)
        return;
    Guarded("TfrmSetAreaOfInterest.btnSetAsBottomLeftClick", [this] {
        const TSteppingStage &stage = Stage();
        const qint32 x = stage.CurrentX();
        const qint32 y = stage.CurrentY();
        TRect &aoi = mscopeSlide->areaOfInterest;
        // What the first point means depends on the shape: a corner, the left end of a line or the
        // left end of an ellipse's horizontal axis.
        switch (mscopeSlide->coverageShape) {
        case csRectangular:
        case csSingleLine:
            SetRectangleBottomLeft(x, y);
            break;
        case csElliptical:
            SetEllipseLeftEnd(x, y);
            break;
        case csOversizeRect:
            aoi.Left = x;
            aoi.Bottom = y;
            // For this shape the first point also gives the centre's height.
            aoIcentreY = y;
            btnSetAsTopRight->setEnabled(true);
            break;
        default:
            ShowMessage(QStringLiteral("Unexpected value of mscopeSlide.coverageShape"));
            break;
        }
        bottomLeftSet = true;
        // The setters may adjust the edges to the stage's limits after their own recompute, so the
        // area is worked out again from the edges as finally stored.
        if (bottomLeftSet && topRightSet)
            RecomputeAoI();
    });
    UpdateAoIDisplay();
}

// The corner set is the stage position within its reach; the opposite corner is only ever
// pushed outwards.
void TfrmSetAreaOfInterest::SetRectangleBottomLeft(qint32 x, qint32 y)
{
    const TSteppingStage &stage = Stage();
    TRect &aoi = mscopeSlide->areaOfInterest;
    if (topRightSet) {
        // Left and Bottom are taken against the old Right and Top, before those are raised. With
        // Right 500 and Top 400, a point at 300, 100 gives Left 300 and Bottom 100 and moves
        // neither of the others.
        aoi.Left = std::min(x, aoi.Right);
        aoi.Bottom = std::min(y, aoi.Top);
        aoi.Right = std::max(aoi.Right, x);
        aoi.Top = std::max(aoi.Top, y);
        RecomputeAoI();
    } else {
        aoi.Left = x;
        aoi.Bottom = y;
    }
    // This check runs whether or not the other corner is known, so a first corner is held to the
    // stage's limits too. With a minimum of 50, a Left of 20 is stored as 50 with a warning.
    if (aoi.Left < stage.minExtensionX) {
        aoi.Left = stage.minExtensionX;
        ShowWarning(BoundsWarning("left-hand", stage.minExtensionX));
    } else {
        aoi.Left = x;
    }
    if (aoi.Bottom < stage.minExtensionY) {
        aoi.Bottom = stage.minExtensionY;
        ShowWarning(BoundsWarning("lower", stage.minExtensionY));
    } else {
        aoi.Bottom = y;
    }
}

void TfrmSetAreaOfInterest::SetEllipseLeftEnd(qint32 x, qint32 y)
{
    TRect &aoi = mscopeSlide->areaOfInterest;
    aoi.Left = x;
    // Until the top of the minor axis is known, Bottom holds only the centre's height; the true
    // bottom edge is found below by mirroring.
    aoi.Bottom = y;
    // The left end of the horizontal axis lies level with the centre, so its y is the centre's y.
    aoIcentreY = y;
    if (topRightSet) {
        // Right and Bottom are never taken from the stage for an ellipse but mirrored about the
        // centre. Left 100 with a centre at 300 gives Right 500; Top 400 with a centre at 250
        // gives Bottom 100.
        aoi.Right = MirroredAbout(aoi.Left, aoIcentreX);
        aoi.Bottom = MirroredAbout(aoi.Top, aoIcentreY);
        RecomputeAoI();
    }
}

void TfrmSetAreaOfInterest::btnSetAsTopRightClick()
{
    if (!mscopeSlide)
        return;
    Guarded("TfrmSetAreaOfInterest.btnSetAsTopRightClick", [this] {
        const TSteppingStage &stage = Stage();
        const qint32 x = stage.CurrentX();
        const qint32 y = stage.CurrentY();
        // The second point differs more between shapes than the first, so each shape has its own
        // setter here, and the line no longer shares the rectangle's.
        switch (mscopeSlide->coverageShape) {
        case csRectangular:
            SetRectangleTopRight(x, y);
            break;
        case csSingleLine:
            SetLineRightEnd(x, y);
            break;
        case csElliptical:
            SetEllipseTopOfMinorAxis(x, y);
            break;
        case csOversizeRect:
            SetOversizeBottomRight(x, y);
            break;
        default:
            ShowMessage(QStringLiteral("Unexpected value of mscopeSlide.coverageShape"));
            break;
        }
        topRightSet = true;
        // A first point on its own gives no area, so nothing is recomputed until its partner is
        // known, in whichever order the two are set.
        if (bottomLeftSet && topRightSet)
            RecomputeAoI();
    });
    UpdateAoIDisplay();
}

void TfrmSetAreaOfInterest::SetRectangleTopRight(qint32 x, qint32 y)
{
    TRect &aoi = mscopeSlide->areaOfInterest;
    if (bottomLeftSet) {
        // Right and Top are worked out from the old Left and Bottom before those are lowered. With
        // Left 100 and Bottom 50, a point at 400, 300 gives Right 400 and Top 300 and leaves Left
        // and Bottom alone.
        aoi.Right = std::max(aoi.Left, x);
        aoi.Top = std::max(aoi.Bottom, y);
        aoi.Left = std::min(x, aoi.Left);
        aoi.Bottom = std::min(y, aoi.Bottom);
        RecomputeAoI();
    } else {
        aoi.Right = x;
        aoi.Top = y;
    }
    // Called on both paths, so the corner is held to the stage's limits even when it is the first
    // one set.
    KeepRightAndTopInReach(x, y, QStringLiteral("right-hand"));
}

void TfrmSetAreaOfInterest::SetLineRightEnd(qint32 x, qint32 y)
{
    TRect &aoi = mscopeSlide->areaOfInterest;
    if (bottomLeftSet) {
        aoi.Right = std::max(aoi.Left, x);
        // The recompute below is given a line without height: Bottom takes the lower of the two y
        // values and Top copies it. With Bottom 200 and y 180 both become 180.
        aoi.Bottom = std::min(y, aoi.Bottom);
        aoi.Top = aoi.Bottom;
        aoi.Left = std::min(x, aoi.Left);
        RecomputeAoI();
    } else {
        aoi.Right = x;
        aoi.Top = y;
        aoi.Bottom = aoi.Top;
    }
    KeepRightAndTopInReach(x, y, QStringLiteral("right-hand"));
}

void TfrmSetAreaOfInterest::KeepRightAndTopInReach(qint32 x, qint32 y, const QString &rightWarning)
{
    const TSteppingStage &stage = Stage();
    TRect &aoi = mscopeSlide->areaOfInterest;
    // The stored edge is compared, not x, since the recompute may have changed it. With a maximum
    // of 1000, a Right of 1200 is cut to 1000 with a warning, while one within reach is set to the
    // stage position.
    if (aoi.Right > stage.maxExtensionX) {
        aoi.Right = stage.maxExtensionX;
        // The temporary byte array lives until the whole statement ends, so the pointer stays
        // valid while BoundsWarning uses it.
        ShowWarning(BoundsWarning(rightWarning.toLatin1().constData(), stage.maxExtensionX));
    } else {
        aoi.Right = x;
    }
    if (aoi.Top > stage.maxExtensionY) {
        aoi.Top = stage.maxExtensionY;
        ShowWarning(BoundsWarning("lower", stage.maxExtensionY));
    } else {
        aoi.Top = y;
    }
}

void TfrmSetAreaOfInterest::SetEllipseTopOfMinorAxis(qint32 x, qint32 y)
{
    const TSteppingStage &stage = Stage();
    TRect &aoi = mscopeSlide->areaOfInterest;
    aoi.Top = y;
    // The top of the minor axis lies straight above the centre, so its x is the centre's x.
    aoIcentreX = x;
    // Without the left end there is nothing to mirror. Top and the centre's x are kept, and
    // SetEllipseLeftEnd completes the shape when that end is set.
    if (!bottomLeftSet)
        return;
    bool truncateRight = false;
    // With Left 100, a centre at 700 and a maximum of 1200 the right end would be at 1300, so the
    // operator is asked. Yes makes Right 1200; No keeps 1300.
    if (MirroredAbout(aoi.Left, aoIcentreX) > stage.maxExtensionX)
        truncateRight = AskToTruncate();
    // With Top 900 and the centre at 400 the bottom edge would be at -100. Yes lowers Top to 800,
    // twice the centre's height, which puts the mirrored Bottom at exactly 0.
    if (MirroredAbout(aoi.Top, aoIcentreY) < 0 && AskToTruncate())
        aoi.Top = Delphi::Mul(2, aoIcentreY);
    aoi.Right = truncateRight ? stage.maxExtensionX : MirroredAbout(aoi.Left, aoIcentreX);
    // This has to follow the question above, since it mirrors the Top that may just have been
    // lowered.
    aoi.Bottom = MirroredAbout(aoi.Top, aoIcentreY);
    RecomputeAoI();
}

void TfrmSetAreaOfInterest::SetOversizeBottomRight(qint32 x, qint32 y)
{
    const TSteppingStage &stage = Stage();
    TRect &aoi = mscopeSlide->areaOfInterest;
    if (bottomLeftSet) {
        aoi.Right = std::max(aoi.Left, x);
        aoi.Left = std::min(x, aoi.Left);
        // The second point's height replaces Bottom, while Top comes from the stage's limits
        // alone: a maxExtensionY of 50000 and a minUsableY of 2000 give 98000, well past the
        // travel.
        aoi.Bottom = y;
        // The far edge of the slide once it has been turned round.
        aoi.Top = Delphi::Sub(Delphi::Mul(2, stage.maxExtensionY), stage.minUsableY);
        RecomputeAoI();
    } else {
        aoi.Right = x;
        aoi.Top = y;
    }
    // Right is cut to the travel but Top is not, because turning the slide round extends the reach
    // only in y.
    if (aoi.Right > stage.maxExtensionX) {
        aoi.Right = stage.maxExtensionX;
        ShowWarning(BoundsWarning("lower", stage.maxExtensionX));
    } else {
        aoi.Right = x;
    }
    // A Top past the travel is expected here, so it is left as computed and the operator is told
    // about the turn; only a Top within the travel takes the stage's y.
    if (aoi.Top > stage.maxExtensionY)
        MessageDlg(QStringLiteral("You will be prompted to turn the slide through 180 degrees "
                                  "when the usable travel of the mscopeSlide.stepper has been "
                                  "reached"),
                   TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
    else
        aoi.Top = y;
}

void TfrmSetAreaOfInterest::btnClearAOIClick()
{
    if (!mscopeSlide)
        return;
    Guarded("TfrmSetAreaOfInterest.btnClearAOIClick", [this] {
        const TSteppingStage &stage = Stage();
        // With both flags cleared, the next point set is treated as a first point and is not
        // combined with the old opposite one.
        bottomLeftSet = false;
        topRightSet = false;
        TRect &aoi = mscopeSlide->areaOfInterest;
        // The edges go to the stage's full travel, not to 0; within this window it is the flags
        // that say no point has been set.
        aoi.Left = stage.minExtensionX;
        aoi.Bottom = stage.minExtensionY;
        aoi.Right = stage.maxExtensionX;
        aoi.Top = stage.maxExtensionY;
        // The stored steps belong to the area just cleared, so they are emptied with it.
        mscopeSlide->steps.FreeItems();
        mscopeSlide->stepsX.FreeItems();
        mscopeSlide->stepsY.FreeItems();
    });
    UpdateAoIDisplay();
    // The drawing is painted at once instead of waiting for the next paint event.
    paintSlide->repaint();
}

// ---------------------------------------------------------------------------------------------
// Closing and the clipboard

void TfrmSetAreaOfInterest::btnOKClick()
{
    // Each click has already written to the slide, so there is nothing left to copy.
    done(mrOk);
}

void TfrmSetAreaOfInterest::btnCancelClick()
{
    // The area has been edited in place, so closing without this copy would keep the operator's
    // changes. Without a slide there is nothing to restore.
    if (mscopeSlide)
        mscopeSlide->areaOfInterest = areaOfInterestOnEntry;
    done(mrCancel);
}

void TfrmSetAreaOfInterest::reject()
{
    // Escape and the window's close button arrive here and must restore the area as Cancel does.
    // btnCancelClick ends in done, not in reject, so the two do not call each other endlessly.
    btnCancelClick();
}

QStringList TfrmSetAreaOfInterest::ClipboardLines() const
{
    // The slide is used without a check, so the caller has to make sure there is one, as
    // btnCopyToClipboardClick does.
    const TRect &aoi = mscopeSlide->areaOfInterest;
    // Most lines are taken from the labels, so the clipboard repeats what the window shows at that
    // moment. Both points are passed to PointText with the vertical edge first.
    return {QStringLiteral("KorvelLite mscopeSlide.stepper and Area of Interest settings: ") +
                NowText(),
            lblBottomLeft->text() + AreaOfInterest::PointText(aoi.Bottom, aoi.Left),
            lblTopRight->text() + AreaOfInterest::PointText(aoi.Top, aoi.Right),
            lblCurrentPosition->text() + QStringLiteral(" ") + lblCurrentXmm->text() +
                QStringLiteral("  ") + lblCurrentYmm->text(),
            QStringLiteral("Position in Intrinsic Units: ") +
                lblCurrentPositionIntrinsicUnits->text(),
            lblSingleSteps->text(),
            lblXStepmm->text() + QStringLiteral(" ") + lblXIncrementIntrinsicUnits->text() +
                QStringLiteral(" ") + lblXIncrementWentworth->text(),
            lblYStepmm->text() + QStringLiteral(" ") + lblYIncrementIntrinsicUnits->text() +
                QStringLiteral(" ") + lblYIncrementWentworth->text(),
            lblNumberOfCounts->text(),
            TMicroscopeSlide::CoverageShapeName(mscopeSlide->coverageShape),
            lblXandYCounts->text()};
}

void TfrmSetAreaOfInterest::btnCopyToClipboardClick()
{
    if (!mscopeSlide)
        return;
    QGuiApplication::clipboard()->setText(ClipboardLines().join(QLatin1Char('\n')));
    MessageDlg(QStringLiteral("Saved to clipboard"), TMsgDlgType::mtInformation,
               TMsgDlgButtons::mbOK);
}

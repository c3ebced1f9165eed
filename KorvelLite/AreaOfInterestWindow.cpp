/*
 * Provides the common part of the windows that work with a slide's area of interest (AoI): a
 * picture of the slide, go-to buttons, a report of position and step sizes, and stepping. The
 * Create methods build the groups and must have run before the display methods, which use their
 * controls unchecked. State is shared through mscopeSlide, which holds the AoI, its shape and the
 * steps, and through the two flags for the corners set so far. A button click works out a target,
 * moves the stage and then calls UpdateAoIDisplay, which rewrites the labels, asks for a repaint
 * and enables the buttons.
 */
#include "AreaOfInterestWindow.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "FormPlacement.h"
#include "JogButtons.h"
#include "KORgloblShared.h"
#include "KorLibShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "NamedControl.h"
#include "PaintBox.h"
#include "StagePositionText.h"
#include "SteppingStage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace AreaOfInterest {

QString PointText(qint32 x, qint32 y)
{
    // For 12 and -5 the text is "(12, -5)".
    return QStringLiteral("(%1, %2)").arg(x).arg(y);
}

} // namespace AreaOfInterest

namespace {

// A label whose text changes with the stage and the AoI keeps the room of its widest text
// (every digit place used, with a sign), so that the window stands still as values change.
void ReserveRoomFor(QLabel *label, const QStringList &widestTexts)
{
    // The room is measured in the font the label has now; a font set later would need a new call.
    const QFontMetrics metrics = label->fontMetrics();
    int width = 0;
    for (const QString &text : widestTexts)
        width = std::max(width, metrics.horizontalAdvance(text));
    // QLabel keeps its margin on both sides, hence twice the margin, with 2 pixels to spare: a
    // widest text of 100 pixels and a margin of 0 reserve 102.
    label->setMinimumSize(width + 2 * label->margin() + 2, metrics.height());
}

QStringList GrainSizeTexts()
{
    QStringList names;
    // A step of 0.25 is exact in binary, so the loop meets 9 precisely and includes it: 22 / 0.25
    // + 1 = 89 texts. Neighbouring values may give the same name, which does no harm when only the
    // widest counts.
    for (double phi = -13; phi <= 9; phi += 0.25)
        names << QStringLiteral("(") + WentworthClassName(phi) + QStringLiteral(")");
    return names;
}

qint32 Abs(qint32 value)
{
    // The value is widened first because -2147483648 has no positive counterpart in 32 bits;
    // Delphi::Checked then receives the true 2147483648 instead of an overflowed number.
    return Delphi::Checked(qAbs(qint64(value)));
}

qint32 Middle(qint32 a, qint32 b)
{
    // The edges are added before halving, so their order does not matter: 100 and 300 give 200
    // either way round.
    return Delphi::Div(Delphi::Add(a, b), 2);
}

} // namespace

TAreaOfInterestWindow::TAreaOfInterestWindow(QWidget *parent, const QString &name) : QDialog(parent)
{
    // The name does more than identify the window: btnHelpClick passes it on to the help call, and
    // done puts it in front of its error text.
    setObjectName(name);
}

void TAreaOfInterestWindow::ReportError(const char *routine, const std::exception &error)
{
    // With the routine "GoToAoI" the message starts "GoToAoI error: " and goes on with the text of
    // the exception.
    ShowMessage(QLatin1String(routine) + QStringLiteral(" error: ") + ErrorText(error));
}

// ---------------------------------------------------------------------------------------------
// Controls

QGroupBox *TAreaOfInterestWindow::CreateSlideGroup()
{
    grpShowSlide = NamedControl<QGroupBox>(this, "grpShowSlide");
    pnlPositionRel = NamedControl<QWidget>(grpShowSlide, "pnlPositionRel");
    paintSlide = NamedFillingPaintBox(pnlPositionRel, "paintSlide");
    // The handler runs at each repaint, which can come before a slide is attached; Scene allows
    // for that.
    paintSlide->onPaint = [this](QPainter &painter) { paintSlidePaint(painter); };
    return grpShowSlide;
}

QGroupBox *TAreaOfInterestWindow::CreateGoToGroup()
{
    grpGoToAoI =
        NamedControl<QGroupBox>(this, "grpGoToAoI", QStringLiteral("Go to (Area of Interest):"));
    btnTopLeftAoI = NamedButton(grpGoToAoI, "btnTopLeftAoI", QStringLiteral("Top Left"));
    btnBottomLeftAoI = NamedButton(grpGoToAoI, "btnBottomLeftAoI", QStringLiteral("Bottom Left"));
    btnCentreAoI = NamedButton(grpGoToAoI, "btnCentreAoI", QStringLiteral("Centre"));
    btnTopRightAoI = NamedButton(grpGoToAoI, "btnTopRightAoI", QStringLiteral("Top Right :"));
    btnBottomRightAoI =
        NamedButton(grpGoToAoI, "btnBottomRightAoI", QStringLiteral("Bottom Right :"));
    btnStartPosition = NamedButton(grpGoToAoI, "btnStartPosition", QStringLiteral("Start"));
    goToGrid = new QGridLayout(grpGoToAoI);
    // Needs both the grid and all six buttons to exist. The layout starts as the square and
    // ApplyShapeCaptions changes it once the shape is known.
    ArrangeGoToButtons(false);

    connect(btnTopLeftAoI, &QPushButton::clicked, this, &TAreaOfInterestWindow::btnTopLeftAoIClick);
    connect(btnBottomLeftAoI, &QPushButton::clicked, this,
            &TAreaOfInterestWindow::btnBottomLeftAoIClick);
    connect(btnCentreAoI, &QPushButton::clicked, this, &TAreaOfInterestWindow::btnCentreAoIClick);
    connect(btnTopRightAoI, &QPushButton::clicked, this,
            &TAreaOfInterestWindow::btnTopRightAoIClick);
    connect(btnBottomRightAoI, &QPushButton::clicked, this,
            &TAreaOfInterestWindow::btnBottomRightAoIClick);
    connect(btnStartPosition, &QPushButton::clicked, this, [this] { btnStartPositionClick(); });
    return grpGoToAoI;
}

// A square for the rectangle shapes, a cross around the centre for the ellipse.
void TAreaOfInterestWindow::ArrangeGoToButtons(bool asCross)
{
    // The buttons leave their old cells before they get new ones, so the method can be called
    // again at each change of shape. On the first call none is in the grid yet and the removal
    // does nothing.
    for (QPushButton *button : {btnTopLeftAoI, btnBottomLeftAoI, btnCentreAoI, btnTopRightAoI,
                                btnBottomRightAoI, btnStartPosition})
        goToGrid->removeWidget(button);
    if (asCross) {
        // The cells follow the ellipse targets: the "top left" button goes to the top of the
        // vertical axis, "bottom left" to the left end, "top right" to the right end and "bottom
        // right" to the bottom.
        goToGrid->addWidget(btnTopLeftAoI, 0, 1);
        goToGrid->addWidget(btnBottomLeftAoI, 1, 0);
        goToGrid->addWidget(btnCentreAoI, 1, 1);
        goToGrid->addWidget(btnTopRightAoI, 1, 2);
        goToGrid->addWidget(btnBottomRightAoI, 2, 1);
    } else {
        goToGrid->addWidget(btnTopLeftAoI, 0, 0);
        goToGrid->addWidget(btnTopRightAoI, 0, 2);
        goToGrid->addWidget(btnCentreAoI, 1, 1);
        goToGrid->addWidget(btnBottomLeftAoI, 2, 0);
        goToGrid->addWidget(btnBottomRightAoI, 2, 2);
    }
    goToGrid->addWidget(btnStartPosition, 3, 0);
}

QGroupBox *TAreaOfInterestWindow::CreateReportGroup()
{
    QGroupBox *group = NamedControl<QGroupBox>(this, "grpReportAreaOfInterest",
                                               QStringLiteral("Area of Interest :"));
    grpReportAreaOfInterest = group;
    lblBottomLeft = NamedControl<QLabel>(group, "lblBottomLeft", QStringLiteral("Bottom Left :"));
    lblBottomLeftValue = NamedControl<QLabel>(group, "lblBottomLeftValue");
    lblTopRight = NamedControl<QLabel>(group, "lblTopRight", QStringLiteral("Top Right :"));
    lblTopRightValue = NamedControl<QLabel>(group, "lblTopRightValue");
    lblCurrentPosition =
        NamedControl<QLabel>(group, "lblCurrentPosition", QStringLiteral("Current Position:  "));
    lblCurrentXmm = NamedControl<QLabel>(group, "lblCurrentXmm");
    lblCurrentYmm = NamedControl<QLabel>(group, "lblCurrentYmm");
    lblCurrentPositionIntrinsicUnits = NamedControl<QLabel>(group, "lblCurrentPositionIntrinsicUnits");
    lblSingleSteps = NamedControl<QLabel>(group, "lblSingleSteps", QStringLiteral("Single step distances:"));
    lblXStepmm = NamedControl<QLabel>(group, "lblXStepmm");
    lblYStepmm = NamedControl<QLabel>(group, "lblYStepmm");
    lblXIncrementIntrinsicUnits = NamedControl<QLabel>(group, "lblXIncrementIntrinsicUnits");
    lblYIncrementIntrinsicUnits = NamedControl<QLabel>(group, "lblYIncrementIntrinsicUnits");
    lblXIncrementWentworth = NamedControl<QLabel>(group, "lblXIncrementWentworth");
    lblYIncrementWentworth = NamedControl<QLabel>(group, "lblYIncrementWentworth");
    lblNumberOfCounts = NamedControl<QLabel>(group, "lblNumberOfCounts");
    lblXandYCounts = NamedControl<QLabel>(group, "lblXandYCounts");
    // These samples have to keep pace with the formats used in the display methods; a longer text
    // than its sample would make the label grow and shift its neighbours.
    ReserveRoomFor(lblBottomLeftValue, {QStringLiteral("(-0000000, -0000000)")});
    ReserveRoomFor(lblTopRightValue, {QStringLiteral("(-0000000, -0000000)")});
    ReserveRoomFor(lblCurrentXmm, {QStringLiteral("x: -0000.00000 mm")});
    ReserveRoomFor(lblCurrentYmm, {QStringLiteral("y: -0000.00000 mm")});
    ReserveRoomFor(lblCurrentPositionIntrinsicUnits, {QStringLiteral("(-0000000 , -0000000)")});
    ReserveRoomFor(lblXStepmm, {QStringLiteral("x = -0000.000 mm")});
    ReserveRoomFor(lblYStepmm, {QStringLiteral("y = -0000.000 mm")});
    ReserveRoomFor(lblXIncrementIntrinsicUnits, {QStringLiteral("( -0000000 )")});
    ReserveRoomFor(lblYIncrementIntrinsicUnits, {QStringLiteral("( -0000000 )")});
    // The grain size names differ in length, so the whole range of names is measured instead of
    // one sample.
    ReserveRoomFor(lblXIncrementWentworth, GrainSizeTexts());
    ReserveRoomFor(lblYIncrementWentworth, GrainSizeTexts());
    ReserveRoomFor(lblNumberOfCounts,
                   {QStringLiteral("Target number of counts (steps) = 0000000")});
    ReserveRoomFor(lblXandYCounts,
                   {QStringLiteral("With current AoI, steps in x direction = 000000, steps in y "
                                   "direction = 000000"),
                    QStringLiteral("(with current AoI, steps in x direction = 000000, steps in y "
                                   "direction = 000000")});
    btnIncrementX = NamedButton(group, "btnIncrementX", QStringLiteral("Increment X"));
    btnIncrementY = NamedButton(group, "btnIncrementY", QStringLiteral("Increment Y"));
    btnDecrementX = NamedButton(group, "btnDecrementX", QStringLiteral("Decrement X"));
    btnDecrementY = NamedButton(group, "btnDecrementY", QStringLiteral("Decrement Y"));

    auto *grid = new QGridLayout(group);
    grid->addWidget(lblBottomLeft, 0, 0);
    grid->addWidget(lblBottomLeftValue, 0, 1, 1, 3);
    grid->addWidget(lblTopRight, 1, 0);
    grid->addWidget(lblTopRightValue, 1, 1, 1, 3);
    grid->addWidget(lblCurrentPosition, 2, 0);
    grid->addWidget(lblCurrentXmm, 2, 1);
    grid->addWidget(lblCurrentYmm, 2, 2);
    grid->addWidget(lblCurrentPositionIntrinsicUnits, 2, 3);
    grid->addWidget(lblSingleSteps, 3, 0);
    grid->addWidget(lblXStepmm, 3, 1);
    grid->addWidget(lblXIncrementIntrinsicUnits, 3, 2);
    grid->addWidget(lblXIncrementWentworth, 3, 3);
    grid->addWidget(lblYStepmm, 4, 1);
    grid->addWidget(lblYIncrementIntrinsicUnits, 4, 2);
    grid->addWidget(lblYIncrementWentworth, 4, 3);
    grid->addWidget(lblNumberOfCounts, 5, 0, 1, 4);
    grid->addWidget(lblXandYCounts, 6, 0, 1, 4);
    auto *moves = new QHBoxLayout;
    for (QPushButton *button : {btnIncrementX, btnDecrementX, btnIncrementY, btnDecrementY})
        moves->addWidget(button);
    moves->addStretch();
    grid->addLayout(moves, 7, 0, 1, 4);
    // Spare width goes to the last column, so the captions and values to its left stay close
    // together.
    grid->setColumnStretch(3, 1);

    connect(btnIncrementX, &QPushButton::clicked, this, &TAreaOfInterestWindow::btnIncrementXClick);
    connect(btnIncrementY, &QPushButton::clicked, this, &TAreaOfInterestWindow::btnIncrementYClick);
    connect(btnDecrementX, &QPushButton::clicked, this, &TAreaOfInterestWindow::btnDecrementXClick);
    connect(btnDecrementY, &QPushButton::clicked, this, &TAreaOfInterestWindow::btnDecrementYClick);
    return group;
}

// closingButton is created by the caller and must not be null, while extraButton may be. Both
// become children of the panel, which then owns them; their clicks are not connected here.
QWidget *TAreaOfInterestWindow::CreateButtonsPanel(QPushButton *closingButton,
                                                   QPushButton *extraButton)
{
    pnlButtons = NamedControl<QWidget>(this, "pnlButtons");
    btnStepBack = NamedButton(pnlButtons, "btnStepBack", QStringLiteral("Step Back"));
    btnStepForward = NamedButton(pnlButtons, "btnStepForward", QStringLiteral("Step Forward"));
    btnHelp = NamedButton(pnlButtons, "btnHelp", QStringLiteral("Help"));
    // The closing buttons sit at the right, 8 pixels apart and 8 from the edge.
    auto *layout = new QHBoxLayout(pnlButtons);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);
    layout->addWidget(btnStepBack);
    layout->addWidget(btnStepForward);
    layout->addStretch();
    closingButton->setParent(pnlButtons);
    layout->addWidget(closingButton);
    if (extraButton) {
        extraButton->setParent(pnlButtons);
        layout->addWidget(extraButton);
    }
    layout->addWidget(btnHelp);

    connect(btnStepBack, &QPushButton::clicked, this, &TAreaOfInterestWindow::btnStepBackClick);
    connect(btnStepForward, &QPushButton::clicked, this,
            &TAreaOfInterestWindow::btnStepForwardClick);
    connect(btnHelp, &QPushButton::clicked, this, &TAreaOfInterestWindow::btnHelpClick);
    return pnlButtons;
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TAreaOfInterestWindow::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Such an event must not run FormShow, which would replace the AoI recorded on entry
    // with the one being edited.
    if (!event->spontaneous()) {
        // Placed at the first showing, when the window's size is known; where the operator
        // moves it afterwards, it stays.
        if (!placed) {
            placed = true;
            CentreFormOnScreen(this);
        }
        FormShow();
    }
    QDialog::showEvent(event);
}

void TAreaOfInterestWindow::FormShow()
{
    // The record is renewed at each showing by the program; without a slide the earlier one is
    // left as it is.
    if (mscopeSlide)
        areaOfInterestOnEntry = mscopeSlide->areaOfInterest;
}

// QDialog's accept and reject both end here, and so does closing a visible dialog from its title
// bar, so the step sizes are put right whichever way the window is left.
void TAreaOfInterestWindow::done(int result)
{
    // Stepping back leaves the step sizes negative; the pattern is walked forward next time.
    if (mscopeSlide) {
        // A step of -250 becomes 250 and a positive one is unchanged. An exception is reported and
        // goes no further, so the dialog still closes through QDialog::done.
        try {
            mscopeSlide->xStep = Abs(mscopeSlide->xStep);
            mscopeSlide->yStep = Abs(mscopeSlide->yStep);
        } catch (const std::exception &error) {
            ShowMessage(objectName() + QStringLiteral(".FormClose error: ") + ErrorText(error));
        }
    }
    QDialog::done(result);
}

// Turns a missing slide or a missing stage into an exception, so that callers can use the
// reference without a test of their own. Code that must not throw, such as Scene, tests the
// pointers itself.
TSteppingStage &TAreaOfInterestWindow::Stage() const
{
    if (!mscopeSlide || !mscopeSlide->steppingStage)
        throw EKorvelError(QStringLiteral("mscopeSlide.steppingStage is nil"));
    return *mscopeSlide->steppingStage;
}

// ---------------------------------------------------------------------------------------------
// The AoI and its display

void TAreaOfInterestWindow::RecomputeAoI()
{
    // mscopeSlide must be set here. The centre is stored in the window and not worked out at
    // painting, so after a change of the AoI's edges this has to run before Scene can pass on a
    // centre that matches them. The display is not refreshed; that is left to UpdateAoIDisplay.
    TRect &aoi = mscopeSlide->areaOfInterest;
    aoIcentreX = Middle(aoi.Right, aoi.Left);
    aoIcentreY = Middle(aoi.Top, aoi.Bottom);
    mscopeSlide->SetAreaOfInterestParameters();
}

void TAreaOfInterestWindow::UpdateAoIDisplay()
{
    if (!mscopeSlide)
        return;
    const TRect &aoi = mscopeSlide->areaOfInterest;
    lblBottomLeftValue->setText(AreaOfInterest::PointText(aoi.Left, aoi.Bottom));
    lblTopRightValue->setText(AreaOfInterest::PointText(aoi.Right, aoi.Top));
    // Only schedules the repaint; the picture is drawn later from the state found at that time.
    paintSlide->update();
    // Both parts call Stage(), which throws when no stage is attached, so they run through
    // Guarded.
    Guarded("UpdateAoIDisplay", [this] {
        ShowPosition();
        ShowStepSizes();
    });
    // A corner's own button needs just that corner. The others need both: the top left point, for
    // example, takes Left from one set corner and Top from the other, and the centre uses all four
    // edges. Start and Help are not touched here.
    const bool both = bottomLeftSet && topRightSet;
    btnBottomLeftAoI->setEnabled(bottomLeftSet);
    btnTopRightAoI->setEnabled(topRightSet);
    for (QPushButton *button :
         {btnTopLeftAoI, btnCentreAoI, btnBottomRightAoI, btnIncrementX, btnIncrementY,
          btnDecrementX, btnDecrementY, btnStepBack, btnStepForward})
        button->setEnabled(both);
    ShowCountsAndGrainSizes();
}

void TAreaOfInterestWindow::ShowPosition()
{
    // The three labels read the same stage object, once in millimetres for each axis and once as a
    // pair in the stage's own units.
    const TSteppingStage &stage = Stage();
    lblCurrentXmm->setText(CurrentXInMillimetres(stage));
    lblCurrentYmm->setText(CurrentYInMillimetres(stage));
    lblCurrentPositionIntrinsicUnits->setText(CurrentPositionInIntrinsicUnits(stage));
}

void TAreaOfInterestWindow::ShowStepSizes()
{
    const TSteppingStage &stage = Stage();
    const QChar separator = CurrentDecimalSeparator();
    // The sign is kept: after stepping back xStep can be negative, and a value of -250 shows as "(
    // -250 )" beside its negative length in millimetres. The room reserved in CreateReportGroup
    // includes that sign.
    lblXStepmm->setText(QStringLiteral("x = ") +
                        Delphi::FormatFixed(stage.XToMM(mscopeSlide->xStep), 6, 3, separator) +
                        QStringLiteral(" mm"));
    lblYStepmm->setText(QStringLiteral("y = ") +
                        Delphi::FormatFixed(stage.YToMM(mscopeSlide->yStep), 6, 3, separator) +
                        QStringLiteral(" mm"));
    lblXIncrementIntrinsicUnits->setText(QStringLiteral("( %1 )").arg(mscopeSlide->xStep));
    lblYIncrementIntrinsicUnits->setText(QStringLiteral("( %1 )").arg(mscopeSlide->yStep));
    ShowWentworthNames();
}

// Names the grain size class that matches the length of one step on each axis, going from stage
// units to millimetres, then to phi, then to the name. On the phi scale, minus the base-2
// logarithm of the size in millimetres, a step of 0.25 mm has the value 2.
void TAreaOfInterestWindow::ShowWentworthNames()
{
    const TSteppingStage &stage = Stage();
    lblXIncrementWentworth->setText(QStringLiteral("(") +
                                    WentworthClassName(PhiFromMM(stage.XToMM(mscopeSlide->xStep))) +
                                    QStringLiteral(")"));
    lblYIncrementWentworth->setText(QStringLiteral("(") +
                                    WentworthClassName(PhiFromMM(stage.YToMM(mscopeSlide->yStep))) +
                                    QStringLiteral(")"));
}

void TAreaOfInterestWindow::ShowCountsAndGrainSizes()
{
    if (!mscopeSlide)
        return;
    const TMicroscopeSlide &slide = *mscopeSlide;
    // Counts by columns and rows are shown for the rectangle shapes alone. For a line or an
    // ellipse the label is emptied, and the grain size names stay as ShowStepSizes last wrote
    // them.
    if (slide.coverageShape == csSingleLine || slide.coverageShape == csElliptical) {
        lblXandYCounts->clear();
        return;
    }
    // nColsY is the number of steps along x and nRowsX the number along y. With 12 and 8 the text
    // ends "12, steps in y direction = 8"; with 12 and 0 it ends "12; no steps in y direction.";
    // with nColsY at 0 the label is emptied whatever nRowsX holds.
    if (slide.nRowsX > 0 && slide.nColsY > 0)
        lblXandYCounts->setText(CountsIntroduction() + QString::number(slide.nColsY) +
                                QStringLiteral(", steps in y direction = ") +
                                QString::number(slide.nRowsX));
    else if (slide.nColsY <= 0)
        lblXandYCounts->clear();
    else
        lblXandYCounts->setText(CountsIntroduction() + QString::number(slide.nColsY) +
                                QStringLiteral("; no steps in y direction."));
    Guarded("ShowCountsAndGrainSizes", [this] { ShowWentworthNames(); });
}

// This class creates no buttons for setting the corners, so the two captions that
// ApplyShapeCaptions passes are dropped here.
void TAreaOfInterestWindow::ApplySettingCaptions(const QString &, const QString &) {}

// Fits the captions and the button layout to the slide's coverage shape, so it has to be called
// again when the shape changes. mscopeSlide must be set.
void TAreaOfInterestWindow::ApplyShapeCaptions()
{
    struct TCaptions
    {
        // The tables below are filled by position, so their strings must keep the order of these
        // fields; a new field needs an entry at the same place in all four.
        const char *topLeft, *bottomLeft, *centre, *topRight, *bottomRight;
        const char *lblBottomLeft, *lblTopRight, *setBottomLeft, *setTopRight;
    };
    static const TCaptions rectangle{"Top Left",    "Bottom Left",        "Centre",
                                     "Top Right :", "Bottom Right :",     "Bottom Left :",
                                     "Top Right :", "Set as Bottom Left", "Set as Top Right"};
    static const TCaptions oversize{"Top Left",       "Bottom Left",        "Centre",
                                    "Top Right :",    "Bottom Right :",     "Bottom Left :",
                                    "Bottom Right :", "Set as Bottom Left", "Set as Bottom Right"};
    static const TCaptions singleLine{
        "Left",           "Left",         "Centre",          "Right",           "Right",
        "Bottom, Left :", "Top, Right :", "Set as Left End", "Set as Right End"};
    // The null stands for "leave the centre button alone"; it keeps the caption it already has.
    static const TCaptions ellipse{"Top of y-Axis",
                                   "Left end of x-Axis",
                                   nullptr,
                                   "Right of x-Axis",
                                   "Bottom of y-Axis",
                                   "Left end of x-Axis:",
                                   "Bottom of y-Axis:",
                                   "Set as Left End of      Major Axis",
                                   "Set as Top of      Minor Axis"};
    const TCaptions *captions = nullptr;
    switch (mscopeSlide->coverageShape) {
    case csRectangular:
        captions = &rectangle;
        break;
    case csOversizeRect:
        captions = &oversize;
        break;
    case csSingleLine:
        captions = &singleLine;
        break;
    case csElliptical:
        captions = &ellipse;
        break;
    default:
        // An unknown shape keeps the captions and the arrangement of the shape before it, since
        // nothing has been changed at this point.
        ShowMessage(QStringLiteral("Unexepected value of mscopeSlide.coverageShape"));
        return;
    }
    btnTopLeftAoI->setText(QLatin1String(captions->topLeft));
    btnBottomLeftAoI->setText(QLatin1String(captions->bottomLeft));
    if (captions->centre)
        btnCentreAoI->setText(QLatin1String(captions->centre));
    btnTopRightAoI->setText(QLatin1String(captions->topRight));
    btnBottomRightAoI->setText(QLatin1String(captions->bottomRight));
    lblBottomLeft->setText(QLatin1String(captions->lblBottomLeft));
    lblTopRight->setText(QLatin1String(captions->lblTopRight));
    ApplySettingCaptions(QLatin1String(captions->setBottomLeft),
                         QLatin1String(captions->setTopRight));
    const bool ellipseShape = mscopeSlide->coverageShape == csElliptical;
    ArrangeGoToButtons(ellipseShape);
    // The range check is called for the ellipse alone, as the first condition stops the evaluation
    // for other shapes; a false result brings up the message.
    if (ellipseShape && !mscopeSlide->CheckA0I_IsInRange())
        ShowMessage(QStringLiteral(
            "N.B. The Area of Interest has been truncated to bring it inside the slide area"));
}

// Gathers what the painter needs into one value. It reads the pointers directly instead of through
// Stage(), because having no slide or stage is an ordinary case while painting.
TSlideScene TAreaOfInterestWindow::Scene() const
{
    TSlideScene scene;
    // Set before the early return, because paintSlidePaint fills the whole box from this size even
    // when the rest of the scene is empty.
    scene.size = paintSlide->size();
    if (!mscopeSlide || !mscopeSlide->steppingStage)
        return scene;
    const TSteppingStage &stage = *mscopeSlide->steppingStage;
    scene.travel = TTravel::Of(stage);
    scene.currentX = stage.CurrentX();
    scene.currentY = stage.CurrentY();
    scene.aoi = mscopeSlide->areaOfInterest;
    scene.shape = mscopeSlide->coverageShape;
    scene.bottomLeftSet = bottomLeftSet;
    scene.topRightSet = topRightSet;
    scene.aoIcentreX = aoIcentreX;
    scene.aoIcentreY = aoIcentreY;
    // The step lists are passed as pointers into the slide, so a scene must not be kept beyond the
    // slide's life; paintSlidePaint uses it within one repaint.
    scene.stepsX = &mscopeSlide->stepsX;
    scene.stepsY = &mscopeSlide->stepsY;
    return scene;
}

void TAreaOfInterestWindow::paintSlidePaint(QPainter &painter)
{
    const TSlideScene scene = Scene();
    // No message box from inside a repaint: a travel that cannot be drawn stays blank.
    try {
        if (scene.travel.IsDrawable()) {
            PaintSlideScene(painter, scene);
            return;
        }
    } catch (const std::exception &) {
    }
    // Reached both when the travel cannot be drawn and when the drawing threw; the fill then
    // covers whatever was painted before the exception.
    painter.fillRect(QRect(QPoint(0, 0), scene.size), SlideColours::silver);
}

// ---------------------------------------------------------------------------------------------
// Go-to, step and increment buttons

bool TAreaOfInterestWindow::KnownShape() const
{
    switch (mscopeSlide->coverageShape) {
    case csRectangular:
    case csOversizeRect:
    case csSingleLine:
    case csElliptical:
        return true;
    default:
        return false;
    }
}

// For an ellipse this is the top of the vertical axis. With Left 100, Right 300, Bottom 200 and
// Top 600 it gives (200, 600), for the other shapes (100, 600).
QPoint TAreaOfInterestWindow::TopLeftTarget() const
{
    const TRect &a = mscopeSlide->areaOfInterest;
    if (mscopeSlide->coverageShape == csElliptical)
        return {Middle(a.Left, a.Right), a.Top};
    return {a.Left, a.Top};
}

// With the same edges a line gives (100, 600), the same point as TopLeftTarget, which is why both
// buttons are captioned "Left"; an ellipse gives (100, 400), the left end of its horizontal axis,
// and the rectangles (100, 200).
QPoint TAreaOfInterestWindow::BottomLeftTarget() const
{
    const TRect &a = mscopeSlide->areaOfInterest;
    switch (mscopeSlide->coverageShape) {
    case csSingleLine:
        return {a.Left, a.Top};
    case csElliptical:
        return {a.Left, Middle(a.Bottom, a.Top)};
    default:
        return {a.Left, a.Bottom};
    }
}

QPoint TAreaOfInterestWindow::CentreTarget() const
{
    const TRect &a = mscopeSlide->areaOfInterest;
    // The same for all shapes: edges of 100, 300, 200 and 600 give (200, 400).
    return {Middle(a.Left, a.Right), Middle(a.Bottom, a.Top)};
}

// Mirrors the left side: (300, 400) for an ellipse with those edges, the right end of its
// horizontal axis, and (300, 600) for the other shapes.
QPoint TAreaOfInterestWindow::TopRightTarget() const
{
    const TRect &a = mscopeSlide->areaOfInterest;
    if (mscopeSlide->coverageShape == csElliptical)
        return {a.Right, Middle(a.Bottom, a.Top)};
    return {a.Right, a.Top};
}

// A line again shares its point with the button above, (300, 600) in the example; an ellipse gives
// the bottom of its vertical axis, (200, 200), and the rectangles (300, 200).
QPoint TAreaOfInterestWindow::BottomRightTarget() const
{
    const TRect &a = mscopeSlide->areaOfInterest;
    switch (mscopeSlide->coverageShape) {
    case csSingleLine:
        return {a.Right, a.Top};
    case csElliptical:
        return {Middle(a.Left, a.Right), a.Bottom};
    default:
        return {a.Right, a.Bottom};
    }
}

// Carries out all five corner and centre buttons; they differ only in the target method passed in.
// The display is refreshed afterwards even when the shape was unknown and no move was made.
void TAreaOfInterestWindow::GoToCorner(QPoint (TAreaOfInterestWindow::*target)() const)
{
    if (!mscopeSlide)
        return;
    Guarded("GoToAoI", [this, target] {
        if (!KnownShape()) {
            ShowMessage(QStringLiteral("Unexpected value of mscopeSlide.coverageShape"));
            return;
        }
        // The target is worked out at the click from the current AoI, so a corner set a moment ago
        // is already taken into account.
        const QPoint p = (this->*target)();
        GoTo(p.x(), p.y());
    });
    UpdateAoIDisplay();
}

void TAreaOfInterestWindow::GoTo(qint32 x, qint32 y)
{
    // Corner, start and increment moves pass through here with an absolute position in stage
    // units; Step goes another way, through the spike calls.
    Stage().MoveTo(x, y);
}

void TAreaOfInterestWindow::btnTopLeftAoIClick()
{
    GoToCorner(&TAreaOfInterestWindow::TopLeftTarget);
}

void TAreaOfInterestWindow::btnBottomLeftAoIClick()
{
    GoToCorner(&TAreaOfInterestWindow::BottomLeftTarget);
}

void TAreaOfInterestWindow::btnCentreAoIClick()
{
    GoToCorner(&TAreaOfInterestWindow::CentreTarget);
}

void TAreaOfInterestWindow::btnTopRightAoIClick()
{
    GoToCorner(&TAreaOfInterestWindow::TopRightTarget);
}

void TAreaOfInterestWindow::btnBottomRightAoIClick()
{
    GoToCorner(&TAreaOfInterestWindow::BottomRightTarget);
}

// Moves to the point where the pattern begins: the bottom of the vertical axis for an ellipse,
// (200, 200) with the edges used above, and the bottom left corner otherwise, (100, 200). The
// caller must have made sure of a slide and supplies the wording for an unknown shape; false means
// that no move was tried.
bool TAreaOfInterestWindow::MoveToStartOfShape(const QString &unknownShapeMessage)
{
    const TRect &a = mscopeSlide->areaOfInterest;
    switch (mscopeSlide->coverageShape) {
    case csElliptical:
        GoTo(Middle(a.Left, a.Right), a.Bottom);
        return true;
    case csRectangular:
    case csSingleLine:
    case csOversizeRect:
        GoTo(a.Left, a.Bottom);
        return true;
    default:
        ShowMessage(unknownShapeMessage);
        return false;
    }
}

void TAreaOfInterestWindow::MoveBy(TJogDirection direction, qint32 step)
{
    if (!mscopeSlide)
        return;
    Guarded("MoveBy", [this, direction, step] {
        // The direction alone decides which way to go. The step can be negative after stepping
        // back, and without Abs a step of -250 could send "Increment X" the opposite way.
        const QPoint target = JogTarget(Stage(), direction, Abs(step));
        GoTo(target.x(), target.y());
    });
    UpdateAoIDisplay();
}

void TAreaOfInterestWindow::btnIncrementXClick()
{
    // The slide is tested here as well as in MoveBy, because xStep is read through the pointer
    // before MoveBy is entered.
    if (mscopeSlide)
        MoveBy(TJogDirection::jdRight, mscopeSlide->xStep);
}

void TAreaOfInterestWindow::btnDecrementXClick()
{
    if (mscopeSlide)
        MoveBy(TJogDirection::jdLeft, mscopeSlide->xStep);
}

void TAreaOfInterestWindow::btnIncrementYClick()
{
    // For Y the buttons are expressed as jogs up and down; which change of the y coordinate that
    // means is left to JogTarget.
    if (mscopeSlide)
        MoveBy(TJogDirection::jdUp, mscopeSlide->yStep);
}

void TAreaOfInterestWindow::btnDecrementYClick()
{
    if (mscopeSlide)
        MoveBy(TJogDirection::jdDown, mscopeSlide->yStep);
}

// Walks the pattern by one point. Only the sign of direction matters: above zero goes forward,
// anything else goes back.
void TAreaOfInterestWindow::Step(int direction)
{
    if (!mscopeSlide)
        return;
    QString message;
    if (direction > 0)
        SendSpikeToStepper(mscopeSlide, message);
    else
        RetrieveSpikeFromStepper(mscopeSlide, message);
    // The call fills message when it has something to tell; an empty one stays silent. The display
    // is refreshed in both cases, since the position and the sign of the steps may have changed.
    if (!message.isEmpty())
        ShowMessage(message);
    UpdateAoIDisplay();
}

void TAreaOfInterestWindow::btnStepForwardClick()
{
    Step(+1);
}

void TAreaOfInterestWindow::btnStepBackClick()
{
    Step(-1);
}

void TAreaOfInterestWindow::btnHelpClick()
{
    // The window's object name selects the help, so windows built on this class with different
    // names can ask for different pages.
    KorvelLiteHelp(this, objectName());
}

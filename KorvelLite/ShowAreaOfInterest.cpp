/*
 * Shows a slide's area of interest with its stepping pattern, and lets the operator move to
 * landmarks and list the points. Setup() must succeed before the window is shown: it takes the
 * slide, derives which corners are set and fills the labels. The drawing's data comes from
 * Scene(), which adds this window's symbol size and turning point to what the base class supplies.
 * Moves act on the stage at once and are followed by a refresh of the display.
 */
#include "ShowAreaOfInterest.h"

#include "Dialogs.h"
#include "LandmarkButtons.h"
#include "NamedControl.h"
#include "PaintBox.h"
#include "ShowStringList.h"
#include "SteppingStage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

TfrmShowAreaOfInterest::TfrmShowAreaOfInterest(QWidget *parent)
    : TAreaOfInterestWindow(parent, QStringLiteral("frmShowAreaOfInterest"))
{
    setWindowTitle(QStringLiteral("KorvelLite: Area of Interest"));
    CreateSlideGroup();
    grpShowSlide->setMinimumSize(360, 180);
    // The drawing keeps its place in the group box and stretches with it.
    auto *fill = new QVBoxLayout(grpShowSlide);
    fill->setContentsMargins(12, 12, 12, 12);
    fill->addWidget(pnlPositionRel);

    btnOK = NamedButton(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    // OK runs the Cancel handler, so the dialog result is mrCancel however the window is closed
    // and tells the caller nothing about changes.
    connect(btnOK, &QPushButton::clicked, this, &TfrmShowAreaOfInterest::btnCancelClick);

    auto *right = new QVBoxLayout;
    right->addWidget(CreateGoToGroup());
    right->addWidget(CreateLandmarkGroup());
    right->addWidget(CreatePointsPanel());
    right->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addWidget(grpShowSlide, 0, 0);
    // The right-hand column spans the rows of the drawing and the report; the row of the drawing
    // alone takes the extra height, so enlarging the window enlarges the picture.
    grid->addLayout(right, 0, 1, 2, 1);
    grid->addWidget(CreateReportGroup(), 1, 0);
    grid->addWidget(CreateButtonsPanel(btnOK, nullptr), 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    resize(760, 560);
}

QWidget *TfrmShowAreaOfInterest::CreateLandmarkGroup()
{
    auto *group =
        NamedControl<QGroupBox>(this, "grpGoToSlide", QStringLiteral("Go to (Stepper travel):"));
    landmarkButtons = new TLandmarkButtons(group, ShowAreaOfInterestLandmarkCaptions());
    // The slide is not known yet when the constructor runs, so the buttons get a function that
    // looks up the stage at the time of use, and nullptr while there is no slide.
    landmarkButtons->stage = [this] { return mscopeSlide ? mscopeSlide->steppingStage : nullptr; };
    connect(landmarkButtons, &TLandmarkButtons::Moved, this, [this] { UpdateAoIDisplay(); });
    auto *grid = new QGridLayout(group);
    // The buttons lie in a 3 by 3 grid at the places they drive to, with the centre button in the
    // middle cell.
    grid->addWidget(landmarkButtons->btnTopLeftOfSlide, 0, 0);
    grid->addWidget(landmarkButtons->btnTopRightOfSlide, 0, 2);
    grid->addWidget(landmarkButtons->btnCentreOfSlide, 1, 1);
    grid->addWidget(landmarkButtons->btnBottomLeftOfSlide, 2, 0);
    grid->addWidget(landmarkButtons->btnBottomRightOfSlide, 2, 2);
    return group;
}

QWidget *TfrmShowAreaOfInterest::CreatePointsPanel()
{
    auto *panel = NamedControl<QWidget>(this, "pnlPoints");
    btnListPoints = NamedButton(panel, "btnListPoints", QStringLiteral("List Points"));
    auto *spin = NamedControl<QWidget>(panel, "spinSymbolSize");
    spinSymbolSizeUp = NamedControl<QToolButton>(spin, "spinSymbolSizeUp");
    spinSymbolSizeUp->setArrowType(Qt::UpArrow);
    spinSymbolSizeDown = NamedControl<QToolButton>(spin, "spinSymbolSizeDown");
    spinSymbolSizeDown->setArrowType(Qt::DownArrow);
    // These buttons show an arrow and no text, so they need a name of their own for screen
    // readers.
    NameForAssistiveTools(spinSymbolSizeUp, QStringLiteral("Larger symbols"));
    NameForAssistiveTools(spinSymbolSizeDown, QStringLiteral("Smaller symbols"));
    auto *arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(spinSymbolSizeUp);
    arrows->addWidget(spinSymbolSizeDown);
    auto *label = NamedControl<QLabel>(panel, "lblSymbolSize", QStringLiteral("Symbol size"));

    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(btnListPoints);
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(spin);
    connect(btnListPoints, &QPushButton::clicked, this,
            &TfrmShowAreaOfInterest::btnListPointsClick);
    connect(spinSymbolSizeUp, &QToolButton::clicked, this,
            &TfrmShowAreaOfInterest::spinSymbolSizeUpClick);
    connect(spinSymbolSizeDown, &QToolButton::clicked, this,
            &TfrmShowAreaOfInterest::spinSymbolSizeDownClick);
    return panel;
}

bool TfrmShowAreaOfInterest::Setup(TMicroscopeSlide *msSlide)
{
    // The window object can be shown again, so the symbol size chosen in an earlier showing is
    // dropped here.
    intSymbolSize = 1;
    bool result = false;
    try {
        if (!msSlide) {
            MessageDlg(QStringLiteral("Arrived in frmSetAreaOfInterest.Setup without a valid "
                                      "microscopeSlide object; please contact VNT."),
                       TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
        } else {
            mscopeSlide = msSlide;
            const TRect &aoi = mscopeSlide->areaOfInterest;
            // Zero is a valid left or bottom edge, but a right or top edge has to be above zero. A
            // rectangle of all zeros therefore counts as having its bottom left set and its top
            // right not set.
            bottomLeftSet = aoi.Left >= 0 && aoi.Bottom >= 0;
            topRightSet = aoi.Right > 0 && aoi.Top > 0;
            RecomputeAoI();
            lblNumberOfCounts->clear();
            // Counts per direction are shown for a rectangular pattern alone. With nColsY = 12 and
            // nRowsX = 8 the label reads 12 steps in x direction and 8 in y direction; for other
            // shapes, or while a count is zero, it is emptied so that no text from an earlier
            // slide stays.
            if (mscopeSlide->nColsY > 0 && mscopeSlide->nRowsX > 0 &&
                mscopeSlide->coverageShape == csRectangular)
                lblXandYCounts->setText(CountsIntroduction() +
                                        QString::number(mscopeSlide->nColsY) +
                                        QStringLiteral(", steps in y direction = ") +
                                        QString::number(mscopeSlide->nRowsX));
            else
                lblXandYCounts->clear();
            ShowCountsAndGrainSizes();
            UpdateAoIDisplay();
            ApplyShapeCaptions();
            setWindowTitle(
                QStringLiteral("KorvelLite: ") +
                QStringLiteral("Area of Interest with %1 Points").arg(mscopeSlide->nTarget));
            result = true;
        }
    } catch (const std::exception &error) {
        MessageDlg(QStringLiteral("Error in TfrmSetAreaOfInterest.Setup: ") +
                       QString::fromUtf8(error.what()),
                   TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        result = false;
    }
    return result;
}

QString TfrmShowAreaOfInterest::CountsIntroduction() const
{
    return QStringLiteral("(with current AoI, steps in x direction = ");
}

TSlideScene TfrmShowAreaOfInterest::Scene() const
{
    TSlideScene scene = TAreaOfInterestWindow::Scene();
    scene.window = TSlideScene::wShowAreaOfInterest;
    scene.symbolSize = intSymbolSize;
    // The turn belongs to the oversize rectangle alone. If iTimeToRotateSlide is 40, point 41 is
    // the first one after the slide was turned; other shapes keep what the base class put in the
    // scene.
    if (mscopeSlide && mscopeSlide->coverageShape == csOversizeRect)
        scene.firstPointAfterTurn = mscopeSlide->iTimeToRotateSlide + 1;
    return scene;
}

// The pattern's start, without going back to its first point: the step count carries on.
// The display is refreshed like after every other move, so that the position labels and the
// cross do not go on showing where the stage was.
void TfrmShowAreaOfInterest::btnStartPositionClick()
{
    if (!mscopeSlide)
        return;
    Guarded("TfrmShowAreaOfInterest.btnStartPositionClick", [this] {
        MoveToStartOfShape(QStringLiteral("Unexpected value of mscopeSlide.coverageShape"));
    });
    UpdateAoIDisplay();
}

QStringList TfrmShowAreaOfInterest::PointLines() const
{
    QStringList lines;
    if (!mscopeSlide)
        return lines;
    const int count = std::min(mscopeSlide->stepsX.Count(), mscopeSlide->stepsY.Count());
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1, %2, %3")
                     .arg(i)
                     .arg(mscopeSlide->stepsX.GetInteger(i))
                     .arg(mscopeSlide->stepsY.GetInteger(i));
    return lines;
}

void TfrmShowAreaOfInterest::btnListPointsClick()
{
    // Created at the first use and then kept for later ones; as a child of this window it is
    // deleted along with it.
    if (!pointsList) {
        pointsList = new TfrmShowStringList(this);
    }
    const QStringList lines = PointLines();
    // The empty separator asks for a plain list rather than a table. A pattern without points
    // still opens the window, with an empty list, because SetUp() refuses a null pointer and not
    // an empty list.
    if (!pointsList->SetUp(QStringLiteral("Points to be logged"), &lines, QString()))
        return;
    pointsList->resize(190, pointsList->height());
    Dialogs().ExecModal(pointsList);
}

void TfrmShowAreaOfInterest::spinSymbolSizeUpClick()
{
    // Scene() hands out the new size, so a repaint is enough and nothing is recomputed.
    ++intSymbolSize;
    paintSlide->update();
}

void TfrmShowAreaOfInterest::spinSymbolSizeDownClick()
{
    --intSymbolSize;
    paintSlide->update();
}

void TfrmShowAreaOfInterest::btnCancelClick()
{
    done(mrCancel);
}

// Escape and the close box reach a QDialog through reject(), so they take the same way out as the
// button.
void TfrmShowAreaOfInterest::reject()
{
    btnCancelClick();
}

/*
 * Lets the operator move a stepping stage by clicking in two drawings of its travel. A press in
 * either drawing stores its pixel; the click that follows turns the stored pixel into a target,
 * and MoveAndShow sends the stage there and refreshes the position. The arithmetic between pixels
 * and stage positions sits in free functions that get the travel and the drawing's size as
 * arguments, so it needs no window. Setup has to succeed before the window is shown: the drawings
 * take their proportions from the slide, and Stage() looks the stage up through it at each use.
 */
#include "StepperControlMouse.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "MicroscopeSlide.h"
#include "NamedControl.h"
#include "PaintBox.h"
#include "SlidePositionDialog.h"
#include "SteppingStage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <exception>

namespace {

// The space a drawing's group keeps for its caption (top) and its frame.
TPanelMargins DrawingMargins()
{
    TPanelMargins margins;
    margins.top = 15;
    margins.bottom = 2;
    margins.left = 2;
    margins.right = 2;
    return margins;
}

// Puts the same stage name and source position into the message whether the check was asked for by
// the painting or by a click.
void CheckTravel(const TTravel &travel)
{
    CheckTravelExtensions(travel, QStringLiteral("steppingStage"), __FILE__, __LINE__);
}

// A quarter of the way from position towards the limit on the side of fraction (-1 ... 1).
qint32 Nudge(qint32 position, double fraction, qint32 minimum, qint32 maximum)
{
    // The sign of fraction picks the side, and room is the travel left there, taken as double so
    // that the difference cannot overflow. From 1000 in a travel of 0 to 5000, a fraction of 0.5
    // has 4000 of room and gives 1500; a fraction of -0.5 has 1000 and gives 875.
    const double room = fraction > 0 ? double(maximum) - position : double(position) - minimum;
    return Delphi::Add(position, Delphi::Round(fraction * room * 0.25));
}

} // namespace

QPoint AbsolutePositionToPixel(qint32 x, qint32 y, const TTravel &travel, QSize box)
{
    // paintSlideAbsPaint relies on this check, as it hands over the travel without looking at it.
    CheckTravel(travel);
    return PositionToPixel(x, y, travel, box);
}

QPoint AbsolutePixelToPosition(QPoint pixel, const TTravel &travel, QSize box)
{
    const int w = box.width();
    const int h = box.height();
    KORVEL_ASSERT(w > 0, QStringLiteral("Check value of pntBox.ClientWidth (%1)").arg(w));
    KORVEL_ASSERT(h > 0, QStringLiteral("Check value of pntBox.ClientHeight (%1)").arg(h));
    // Widened to double before subtracting, since the difference of two 32-bit limits need not fit
    // in 32 bits.
    const double spanX = double(travel.maxX) - travel.minX;
    const double spanY = double(travel.maxY) - travel.minY;
    // Pixels count downwards and the stage's y counts upwards, so y is measured from the bottom
    // edge. In a drawing of 200 by 100 pixels with a travel of 0 to 10000 by 0 to 4000, pixel (50,
    // 25) gives x = 50/200 * 10000 = 2500 and y = 75/100 * 4000 = 3000.
    return {Delphi::Round(travel.minX + double(pixel.x()) / w * spanX),
            Delphi::Round(travel.minY + double(h - pixel.y()) / h * spanY)};
}

QPoint RelativeClickTarget(QPoint pixel, QSize box, const TTravel &travel, qint32 x, qint32 y)
{
    const double halfW = box.width() / 2.0;
    const double halfH = box.height() / 2.0;
    // Both fractions are 0 at the centre and reach 1 in size at the edges. In a drawing of 200 by
    // 100 pixels, pixel (150, 25) gives fx = 50/100 = 0.5 and fy = 25/50 = 0.5, that is to the
    // right and upwards; fy subtracts the other way round because pixels count downwards.
    const double fx = Delphi::Divide(pixel.x() - halfW, halfW);
    const double fy = Delphi::Divide(halfH - pixel.y(), halfH);
    return {Nudge(x, fx, travel.minX, travel.maxX), Nudge(y, fy, travel.minY, travel.maxY)};
}

TfrmStepperControlMouse::TfrmStepperControlMouse(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStepperControlMouse"));
    setWindowTitle(QStringLiteral("Stepper Control: Mouse"));
    CreateControlPanel();
    // The call also fills paintSlideRel through its reference argument, so it has to come before
    // the handlers are hung on the box below.
    grpPositionRel = CreateDrawingGroup("grpPositionRel", QStringLiteral("Relative movement"),
                                        "paintSlideRel", paintSlideRel);
    grpPositionAbs = CreateDrawingGroup("grpPositionAbs", QStringLiteral("Absolute movement"),
                                        "paintSlideAbs", paintSlideAbs);
    Splitter1 = NamedControl<QSplitter>(this, "Splitter1", Qt::Vertical);
    // Keeps the operator from dragging one drawing shut, which would leave it no height to convert
    // clicks with.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(grpPositionRel);
    Splitter1->addWidget(grpPositionAbs);
    connect(Splitter1, &QSplitter::splitterMoved, this, &TfrmStepperControlMouse::Splitter1Moved);
    CreateButtonsPanel();

    // The click handler gets no position. The mouse-down handler therefore stores the point first,
    // and the click uses what was stored.
    paintSlideRel->onPaint = [this](QPainter &painter) { paintSlideRelPaint(painter); };
    paintSlideRel->onMouseDown = [this](Qt::MouseButton, QPoint at) { paintSlideRelMouseDown(at); };
    paintSlideRel->onClick = [this] { paintSlideRelClick(); };
    paintSlideAbs->onPaint = [this](QPainter &painter) { paintSlideAbsPaint(painter); };
    paintSlideAbs->onMouseDown = [this](Qt::MouseButton, QPoint at) { paintSlideAbsMouseDown(at); };
    paintSlideAbs->onClick = [this] { paintSlideAbsClick(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlControl);
    // Only the splitter has a stretch factor, so extra height goes to the drawings and not to the
    // panels.
    layout->addWidget(Splitter1, 1);
    layout->addWidget(pnlButtons);
    resize(631, 542);
    // QSplitter shares out its space in proportion to the numbers given, so two equal ones mean
    // half each, whatever the height.
    Splitter1->setSizes({1, 1});
}

// ---------------------------------------------------------------------------------------------
// Controls

void TfrmStepperControlMouse::CreateControlPanel()
{
    pnlControl = NamedControl<QWidget>(this, "pnlControl");
    lblRangeX = NamedControl<QLabel>(pnlControl, "lblRangeX");
    lblRangeY = NamedControl<QLabel>(pnlControl, "lblRangeY");
    lblCurrentX = NamedControl<QLabel>(pnlControl, "lblCurrentX");
    lblCurrentY = NamedControl<QLabel>(pnlControl, "lblCurrentY");
    auto *grid = new QGridLayout(pnlControl);
    grid->setContentsMargins(8, 4, 8, 4);
    // Column 0 stays empty and takes the spare width, which pushes the labels to the right.
    grid->setColumnStretch(0, 1);
    grid->addWidget(lblRangeX, 0, 1);
    grid->addWidget(lblRangeY, 1, 1);
    grid->addWidget(lblCurrentX, 0, 2);
    grid->addWidget(lblCurrentY, 1, 2);
    grid->setHorizontalSpacing(24);
}

QGroupBox *TfrmStepperControlMouse::CreateDrawingGroup(const char *name, const QString &title,
                                                       const char *boxName, TPaintBox *&box)
{
    auto *group = NamedControl<QGroupBox>(this, name, title);
    // Less the margins of the drawing, this leaves at least 116 by 43 pixels to fit it into.
    group->setMinimumSize(120, 60);
    // Moving the splitter or laying out the window changes the group's size without the box
    // following, since the box is in no layout; eventFilter sees the group's resize and fits the
    // box again.
    group->installEventFilter(this);
    box = NamedControl<TPaintBox>(group, boxName);
    box->setCursor(Qt::CrossCursor);
    return group;
}

void TfrmStepperControlMouse::CreateButtonsPanel()
{
    pnlButtons = NamedControl<QWidget>(this, "pnlButtons");
    btnSetAsMinUsableX =
        NamedButton(pnlButtons, "btnSetAsMinUsableX", QStringLiteral("Set as Min.     Usable X"));
    btnSetAsMinUsableY =
        NamedButton(pnlButtons, "btnSetAsMinUsableY", QStringLiteral("Set as Min.     Usable Y"));
    btnSetAsMaxUsableX =
        NamedButton(pnlButtons, "btnSetAsMaxUsableX", QStringLiteral("Set as Max.     Usable X"));
    btnSetAsMaxUsableY =
        NamedButton(pnlButtons, "btnSetAsMaxUsableY", QStringLiteral("Set as Max.     Usable Y"));
    btnStorePosition =
        NamedButton(pnlButtons, "btnStorePosition", QStringLiteral("  Store Position"));
    btnGoToPosition = NamedButton(pnlButtons, "btnGoToPosition", QStringLiteral(" Go To Position"));
    btnClose = NamedButton(pnlButtons, "btnClose", QStringLiteral("Close"));
    btnHelp = NamedButton(pnlButtons, "btnHelp", QStringLiteral("Help"));

    // Help 8 pixels from the right edge and Close 8 pixels left of it, whatever the width.
    auto *layout = new QHBoxLayout(pnlButtons);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);
    for (QPushButton *button : {btnSetAsMinUsableX, btnSetAsMinUsableY, btnSetAsMaxUsableX,
                                btnSetAsMaxUsableY, btnStorePosition, btnGoToPosition})
        layout->addWidget(button);
    layout->addStretch();
    layout->addWidget(btnClose);
    layout->addWidget(btnHelp);

    connect(btnSetAsMinUsableX, &QPushButton::clicked, this,
            &TfrmStepperControlMouse::btnSetAsMinUsableXClick);
    connect(btnSetAsMinUsableY, &QPushButton::clicked, this,
            &TfrmStepperControlMouse::btnSetAsMinUsableYClick);
    connect(btnSetAsMaxUsableX, &QPushButton::clicked, this,
            &TfrmStepperControlMouse::btnSetAsMaxUsableXClick);
    connect(btnSetAsMaxUsableY, &QPushButton::clicked, this,
            &TfrmStepperControlMouse::btnSetAsMaxUsableYClick);
    connect(btnStorePosition, &QPushButton::clicked, this,
            &TfrmStepperControlMouse::btnStorePositionClick);
    connect(btnGoToPosition, &QPushButton::clicked, this,
            &TfrmStepperControlMouse::btnGoToPositionClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmStepperControlMouse::btnCloseClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmStepperControlMouse::btnHelpClick);
}

// ---------------------------------------------------------------------------------------------
// Set-up and showing

bool TfrmStepperControlMouse::Setup(TSteppingStage *sStage, TMicroscopeSlide *msSlide,
                                    TSlidePositionDialog *storePosition,
                                    TSlidePositionDialog *goToPosition)
{
    try {
        // Hidden at each Setup; FormShow brings back the store and go-to buttons only.
        for (QPushButton *button :
             {btnSetAsMinUsableX, btnSetAsMinUsableY, btnSetAsMaxUsableX, btnSetAsMaxUsableY})
            button->hide();
        // Either dialog may be null: the button handlers test for it before use.
        frmStorePosition = storePosition;
        frmGoToPosition = goToPosition;
        if (!sStage) {
            ShowWarning(QStringLiteral(
                "Arrived in frmStepperControlMouse.Setup without a valid stepperStage object: "
                "presumably no stepper is attached (or was attached at start-up); if you think "
                "this is not correct, please contact VNT."));
            return false;
        }
        // Stored before the slide is checked, so a missing slide leaves the new stage here beside
        // the earlier slide. The false result is what keeps the window from being shown.
        steppingStage = sStage;
        if (!msSlide) {
            ShowWarning(QStringLiteral("Arrived in frmStepperControlMouse.Setup without a valid "
                                       "TMicroscopeSlide object, please contact VNT."));
            return false;
        }
        mScopeSlide = msSlide;
        return true;
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("Error in frmStepperControlMouse.Setup: ") + ErrorText(error));
        return false;
    }
}

// A stage restarted on another port replaces the slide's stage object: the window follows the
// slide to it.
TSteppingStage *TfrmStepperControlMouse::Stage() const
{
    // The stage given to Setup serves only while the slide has none. The result is null before
    // Setup, so callers test it.
    return mScopeSlide && mScopeSlide->steppingStage ? mScopeSlide->steppingStage : steppingStage;
}

bool TfrmStepperControlMouse::Retrieve(qint32 &minUsableX, qint32 &minUsableY,
                                       qint32 &usableTravelX, qint32 &usableTravelY) const
{
    // Without a stage the four arguments keep the values the caller gave them, and the result is
    // still true.
    if (const TSteppingStage *stage = Stage()) {
        minUsableX = stage->minUsableX;
        minUsableY = stage->minUsableY;
        usableTravelX = stage->usableTravelX;
        usableTravelY = stage->usableTravelY;
    }
    return true;
}

void TfrmStepperControlMouse::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window; the
    // labels are filled only when the program itself shows the window.
    if (!event->spontaneous())
        FormShow();
}

void TfrmStepperControlMouse::FormShow()
{
    btnStorePosition->show();
    btnGoToPosition->show();
    if (const TSteppingStage *stage = Stage()) {
        // The ranges are written only here, so a travel changed while the window is open appears
        // at its next showing.
        lblRangeX->setText(QStringLiteral("x range : %1 - %2")
                               .arg(stage->minExtensionX)
                               .arg(stage->maxExtensionX));
        lblRangeY->setText(QStringLiteral("y range : %1 - %2")
                               .arg(stage->minExtensionY)
                               .arg(stage->maxExtensionY));
    }
    ShowCurrentPosition();
    Resizepanels();
    paintSlideRel->update();
    paintSlideAbs->update();
}

void TfrmStepperControlMouse::ShowCurrentPosition()
{
    const TSteppingStage *stage = Stage();
    if (!stage)
        return;
    lblCurrentX->setText(QStringLiteral("Current x : %1").arg(stage->x));
    lblCurrentY->setText(QStringLiteral("Current y : %1").arg(stage->y));
}

// ---------------------------------------------------------------------------------------------
// Fitting the drawings

void TfrmStepperControlMouse::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Resizepanels();
}

bool TfrmStepperControlMouse::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only watched, not consumed: the group still handles its own resize.
    if (event->type() == QEvent::Resize && (watched == grpPositionRel || watched == grpPositionAbs))
        Resizepanels();
    return QDialog::eventFilter(watched, event);
}

void TfrmStepperControlMouse::Splitter1Moved()
{
    Resizepanels();
}

void TfrmStepperControlMouse::Resizepanels()
{
    // Resizes can arrive before Setup has given a slide, and without one there is no ratio to fit.
    if (!mScopeSlide)
        return;
    FitDrawing(grpPositionRel, paintSlideRel);
    FitDrawing(grpPositionAbs, paintSlideAbs);
}

void TfrmStepperControlMouse::FitDrawing(QGroupBox *group, TPaintBox *box)
{
    const TPanelMargins margins = DrawingMargins();
    const double ratio = mScopeSlide->slideLength / mScopeSlide->slideHeight;
    const double spaceW = group->width() - margins.left - margins.right;
    const double spaceH = group->height() - margins.top - margins.bottom;
    // Only chooses the heading of the error message; FitSlidePanel does the fitting. With a ratio
    // of 3 and a space of 200 by 100 pixels, full height would need 300 pixels of width, so the
    // width is short.
    const bool notEnoughWidth = spaceH * ratio > spaceW;
    try {
        // Resizes the box and not the group, so the event filter is not set off again.
        box->setGeometry(FitSlidePanel(group->size(), margins, ratio));
    } catch (const std::exception &error) {
        ShowError((notEnoughWidth
                       ? QStringLiteral("frmStepperControlMouse.Resizepanels.NotEnoughWidth: ")
                       : QStringLiteral("frmStepperControlMouse.Resizepanels.NotEnoughHeight: ")) +
                  ErrorText(error));
    }
}

// ---------------------------------------------------------------------------------------------
// Drawings and clicks

void TfrmStepperControlMouse::paintSlideRelPaint(QPainter &painter)
{
    PaintRelativeMoveDrawing(painter, paintSlideRel->size());
}

void TfrmStepperControlMouse::paintSlideAbsPaint(QPainter &painter)
{
    const TSteppingStage *stage = Stage();
    if (!stage) {
        painter.fillRect(paintSlideAbs->rect(), SlideColours::silver);
        return;
    }
    const QPoint current =
        AbsolutePositionToPixel(stage->x, stage->y, TTravel::Of(*stage), paintSlideAbs->size());
    PaintAbsoluteMoveDrawing(painter, paintSlideAbs->size(), current);
}

void TfrmStepperControlMouse::paintSlideRelMouseDown(QPoint at)
{
    xRel = at.x();
    yRel = at.y();
}

void TfrmStepperControlMouse::paintSlideAbsMouseDown(QPoint at)
{
    xAbs = at.x();
    yAbs = at.y();
}

void TfrmStepperControlMouse::paintSlideAbsClick()
{
    if (!Stage())
        return;
    try {
        const TTravel travel = TTravel::Of(*Stage());
        // Checked here because AbsolutePixelToPosition looks only at the drawing's size.
        CheckTravel(travel);
        // The relative drawing is painted from its size alone, so an absolute move need not
        // repaint it.
        MoveAndShow(AbsolutePixelToPosition({xAbs, yAbs}, travel, paintSlideAbs->size()), false);
    } catch (const std::exception &error) {
        ShowError(ErrorText(error));
    }
}

void TfrmStepperControlMouse::paintSlideRelClick()
{
    if (!Stage())
        return;
    try {
        const TSteppingStage &stage = *Stage();
        MoveAndShow(RelativeClickTarget({xRel, yRel}, paintSlideRel->size(), TTravel::Of(stage),
                                        stage.x, stage.y),
                    true);
    } catch (const std::exception &error) {
        ShowError(ErrorText(error));
    }
}

void TfrmStepperControlMouse::MoveAndShow(QPoint target, bool repaintBoth)
{
    // The label and the drawing read the stage's position after the move rather than target,
    // because the stage may correct the target or hold it at a limit. Callers make sure beforehand
    // that there is a stage.
    Stage()->MoveTo(target.x(), target.y());
    ShowCurrentPosition();
    paintSlideAbs->update();
    if (repaintBoth)
        paintSlideRel->update();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TfrmStepperControlMouse::btnStorePositionClick()
{
    if (frmStorePosition && frmStorePosition->SetUp(mScopeSlide))
        Dialogs().ExecModal(frmStorePosition);
}

void TfrmStepperControlMouse::btnGoToPositionClick()
{
    if (frmGoToPosition && frmGoToPosition->SetUp(mScopeSlide)) {
        // A dialog that is already open is brought to the front instead of being run a second
        // time. In that case the code goes on at once, whereas ExecModal returns after the dialog
        // is closed.
        if (frmGoToPosition->isVisible()) {
            frmGoToPosition->raise();
            frmGoToPosition->activateWindow();
        } else {
            Dialogs().ExecModal(frmGoToPosition);
        }
    }
    // Closed meanwhile (the program ending), the window may no longer have its stage.
    if (!isVisible())
        return;
    // The dialog may have moved the stage, so the position is read again.
    ShowCurrentPosition();
    paintSlideAbs->update();
}

void TfrmStepperControlMouse::btnSetAsMinUsableXClick()
{
    if (TSteppingStage *stage = Stage())
        stage->SetMinUsableXHere();
}

void TfrmStepperControlMouse::btnSetAsMinUsableYClick()
{
    if (TSteppingStage *stage = Stage())
        stage->SetMinUsableYHere();
}

void TfrmStepperControlMouse::btnSetAsMaxUsableXClick()
{
    TSteppingStage *stage = Stage();
    if (!stage)
        return;
    try {
        // The maximum is kept as a distance from the usable minimum, so set the minimum first. An
        // exception from that subtraction is shown here.
        stage->SetMaxUsableXHere();
    } catch (const std::exception &error) {
        ShowError(ErrorText(error));
    }
}

void TfrmStepperControlMouse::btnSetAsMaxUsableYClick()
{
    TSteppingStage *stage = Stage();
    if (!stage)
        return;
    try {
        stage->SetMaxUsableYHere();
    } catch (const std::exception &error) {
        ShowError(ErrorText(error));
    }
}

void TfrmStepperControlMouse::btnCloseClick()
{
    close();
}

void TfrmStepperControlMouse::btnHelpClick()
{
    KorvelLiteHelp(this, QStringLiteral("frmStepperControlMouse"));
}

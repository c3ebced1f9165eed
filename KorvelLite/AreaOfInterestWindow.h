#pragma once
// What the two area-of-interest windows share: the drawing of the AoI over the stage's
// travel, the go-to buttons for the AoI's corners (or ends, or axis ends of an ellipse), the
// report of the AoI, the current position and the step sizes, and the buttons that step along
// the pattern or by one step size. The set window adds the buttons that define the AoI, the
// show window the pattern's points and the travel's landmarks.

#include "JogButtons.h"
#include "MicroscopeSlide.h"
#include "SlideDrawing.h"

#include <QDialog>
#include <exception>

class QGridLayout;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QWidget;
class TPaintBox;
class TSteppingStage;

class TAreaOfInterestWindow : public QDialog
{
    Q_OBJECT
public:
    TMicroscopeSlide *mscopeSlide = nullptr; // not owned
    qint32 aoIcentreX = 0;
    qint32 aoIcentreY = 0;
    TRect areaOfInterestOnEntry;
    bool bottomLeftSet = false;
    bool topRightSet = false;

    void btnTopLeftAoIClick();
    void btnBottomLeftAoIClick();
    void btnCentreAoIClick();
    void btnTopRightAoIClick();
    void btnBottomRightAoIClick();
    virtual void btnStartPositionClick() = 0;
    void btnIncrementXClick();
    void btnIncrementYClick();
    void btnDecrementXClick();
    void btnDecrementYClick();
    void btnStepBackClick();
    void btnStepForwardClick();
    void btnHelpClick();
    void paintSlidePaint(QPainter &painter);

    // What the drawing shows now.
    virtual TSlideScene Scene() const;

protected:
    TAreaOfInterestWindow(QWidget *parent, const QString &name);

    // Runs FormClose before closing: the step sizes are made positive again.
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    virtual void FormShow();

    // The controls both windows carry; each window lays them out.
    QGroupBox *CreateSlideGroup();
    QGroupBox *CreateGoToGroup();
    QGroupBox *CreateReportGroup();
    QWidget *CreateButtonsPanel(QPushButton *closingButton, QPushButton *extraButton);

    TSteppingStage &Stage() const;
    virtual void RecomputeAoI();
    void UpdateAoIDisplay();
    void ShowCountsAndGrainSizes();
    virtual QString CountsIntroduction() const = 0;
    void ApplyShapeCaptions();
    virtual void ApplySettingCaptions(const QString &bottomLeft, const QString &topRight);
    // Moves to the AoI's start by shape; false, after the message, for an unknown shape.
    bool MoveToStartOfShape(const QString &unknownShapeMessage);
    // Runs a command, showing any error it raises with the command's name.
    template <typename Command> void Guarded(const char *routine, Command command)
    {
        try {
            command();
        } catch (const std::exception &error) {
            ReportError(routine, error);
        }
    }
    void ReportError(const char *routine, const std::exception &error);

    QGroupBox *grpShowSlide = nullptr;
    QWidget *pnlPositionRel = nullptr;
    TPaintBox *paintSlide = nullptr;
    QGroupBox *grpGoToAoI = nullptr;
    QPushButton *btnTopLeftAoI = nullptr;
    QPushButton *btnBottomLeftAoI = nullptr;
    QPushButton *btnCentreAoI = nullptr;
    QPushButton *btnTopRightAoI = nullptr;
    QPushButton *btnBottomRightAoI = nullptr;
    QPushButton *btnStartPosition = nullptr;
    QGroupBox *grpReportAreaOfInterest = nullptr;
    QLabel *lblBottomLeft = nullptr;
    QLabel *lblBottomLeftValue = nullptr;
    QLabel *lblTopRight = nullptr;
    QLabel *lblTopRightValue = nullptr;
    QLabel *lblCurrentPosition = nullptr;
    QLabel *lblCurrentXmm = nullptr;
    QLabel *lblCurrentYmm = nullptr;
    QLabel *lblCurrentPositionIntrinsicUnits = nullptr;
    QLabel *lblSingleSteps = nullptr;
    QLabel *lblXStepmm = nullptr;
    QLabel *lblYStepmm = nullptr;
    QLabel *lblXIncrementIntrinsicUnits = nullptr;
    QLabel *lblYIncrementIntrinsicUnits = nullptr;
    QLabel *lblXIncrementWentworth = nullptr;
    QLabel *lblYIncrementWentworth = nullptr;
    QLabel *lblNumberOfCounts = nullptr;
    QLabel *lblXandYCounts = nullptr;
    QPushButton *btnIncrementX = nullptr;
    QPushButton *btnIncrementY = nullptr;
    QPushButton *btnDecrementX = nullptr;
    QPushButton *btnDecrementY = nullptr;
    QWidget *pnlButtons = nullptr;
    QPushButton *btnStepBack = nullptr;
    QPushButton *btnStepForward = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnOK = nullptr;

private:
    void GoTo(qint32 x, qint32 y);
    void GoToCorner(QPoint (TAreaOfInterestWindow::*target)() const);
    QPoint TopLeftTarget() const;
    QPoint BottomLeftTarget() const;
    QPoint CentreTarget() const;
    QPoint TopRightTarget() const;
    QPoint BottomRightTarget() const;
    bool KnownShape() const;
    // One step size along an axis, in the direction given whatever the step's sign.
    void MoveBy(TJogDirection direction, qint32 step);
    void Step(int direction);
    void ShowPosition();
    void ShowStepSizes();
    void ShowWentworthNames();
    void ArrangeGoToButtons(bool asCross);

    QGridLayout *goToGrid = nullptr;
    bool placed = false;
};

// Arithmetic and text helpers both windows use.
namespace AreaOfInterest {
QString PointText(qint32 x, qint32 y); // "(x, y)"
} // namespace AreaOfInterest

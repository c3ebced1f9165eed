#pragma once
// The jog buttons that several windows carry around their drawing of the stage's travel:
// eight arrow buttons, each moving the stage one step along one axis (a small step, or a fast
// one for the double arrows), and in the area-of-interest window four more "all the way"
// buttons that have no action. Each window decides the step sizes; after every move the
// buttons announce it, and the window refreshes its display.

#include <QList>
#include <QObject>
#include <QPoint>
#include <functional>

class QToolButton;
class QWidget;
class TSteppingStage;

enum class TJogDirection { jdUp, jdDown, jdLeft, jdRight };

// What the plain and the fast buttons move by on each axis.
struct TJogSteps
{
    qint32 smallX = 0;
    qint32 smallY = 0;
    qint32 fastX = 0;
    qint32 fastY = 0;
};

// The step rules of the windows: the small step and ten of them (keyboard control, point
// logger, stepper calibration), the small and the large step (area of interest), and the fixed
// 100 and 1000 (England Finder calibration).
TJogSteps SmallAndTenSmallSteps(const TSteppingStage &stage);
TJogSteps SmallAndLargeSteps(const TSteppingStage &stage);
TJogSteps FixedHundredAndThousandSteps(const TSteppingStage &stage);

// The MoveTo arguments of one jog: the moved axis's new coordinate (not clamped: the stage
// keeps it inside the travel) and -1 for the axis that stays. A target that would read as
// -1 itself is sent as -2, which the stage clamps to the same place.
QPoint JogTarget(const TSteppingStage &stage, TJogDirection direction, qint32 step);

class TJogButtons : public QObject
{
    Q_OBJECT
public:
    // The buttons are children of parent, which places them.
    TJogButtons(QWidget *parent, bool withAllTheWay);

    // The stage the buttons move, asked at each click (the stage object may be replaced).
    std::function<TSteppingStage *()> stage;
    std::function<TJogSteps(const TSteppingStage &)> steps = SmallAndTenSmallSteps;

    // One jog as a click of the button does it.
    void Jog(TJogDirection direction, bool fast);

    // The eight moving buttons, so that a window can route their key events.
    QList<QToolButton *> MovingButtons() const;

    QToolButton *bitBtnUp = nullptr;
    QToolButton *bitBtnUpFast = nullptr;
    QToolButton *bitBtnRight = nullptr;
    QToolButton *bitBtnRightFast = nullptr;
    QToolButton *bitBtnDown = nullptr;
    QToolButton *bitBtnDownFast = nullptr;
    QToolButton *bitBtnLeft = nullptr;
    QToolButton *bitBtnLeftFast = nullptr;
    // Present only with the "all the way" buttons; they do nothing when clicked.
    QToolButton *bitBtnUpAllTheWay = nullptr;
    QToolButton *bitBtnRightAllTheWay = nullptr;
    QToolButton *bitBtnDownAllTheWay = nullptr;
    QToolButton *bitBtnLeftAllTheWay = nullptr;

signals:
    void Moved();

private:
    QToolButton *CreateMovingButton(QWidget *parent, const char *name, TJogDirection direction,
                                    bool fast, const char *hint);
    QToolButton *CreateAllTheWayButton(QWidget *parent, const char *name,
                                       TJogDirection direction);
};

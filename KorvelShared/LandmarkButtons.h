#pragma once
// The slide-landmark buttons several windows carry: five buttons that send the stage to a
// corner or the middle of its travel (despite their names, the travel and not the slide's
// outline) with one move of both axes. Only the captions differ between the windows.

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>

class QPushButton;
class QWidget;
class TSteppingStage;

enum class TLandmark { lmTopLeft, lmTopRight, lmBottomLeft, lmBottomRight, lmCentre };

// Where the landmark lies on the stage's travel.
QPoint LandmarkTarget(const TSteppingStage &stage, TLandmark landmark);

// The captions of btnTopLeftOfSlide, btnTopRightOfSlide, btnBottomLeftOfSlide,
// btnBottomRightOfSlide and btnCentreOfSlide in each window.
QStringList KeyboardControlLandmarkCaptions();
QStringList EnglandFinderLandmarkCaptions();
QStringList ShowAreaOfInterestLandmarkCaptions();

class TLandmarkButtons : public QObject
{
    Q_OBJECT
public:
    // The buttons are children of parent, which places them.
    TLandmarkButtons(QWidget *parent, const QStringList &captions);

    std::function<TSteppingStage *()> stage;

    void GoTo(TLandmark landmark);

    QPushButton *btnTopLeftOfSlide = nullptr;
    QPushButton *btnTopRightOfSlide = nullptr;
    QPushButton *btnBottomLeftOfSlide = nullptr;
    QPushButton *btnBottomRightOfSlide = nullptr;
    QPushButton *btnCentreOfSlide = nullptr;

signals:
    void Moved();

private:
    QPushButton *CreateButton(QWidget *parent, const char *name, const QString &caption,
                              TLandmark landmark);
};

#pragma once
// The window that shows the area of interest (AoI) with the stepping pattern computed for it,
// lists the pattern's points, and lets the operator visit the AoI's landmarks, the travel's
// corners and the pattern's points one by one. Its closing button keeps every change.

#include "AreaOfInterestWindow.h"

class QToolButton;
class TfrmShowStringList;
class TLandmarkButtons;

class TfrmShowAreaOfInterest : public TAreaOfInterestWindow
{
    Q_OBJECT
public:
    explicit TfrmShowAreaOfInterest(QWidget *parent = nullptr);

    // False, after a message, when there is no slide or preparing the window failed.
    bool Setup(TMicroscopeSlide *msSlide);

    void btnStartPositionClick() override;
    void btnListPointsClick();
    void spinSymbolSizeUpClick();
    void spinSymbolSizeDownClick();
    // The closing button: closes with the Cancel result and puts nothing back.
    void btnCancelClick();
    void reject() override;

    TSlideScene Scene() const override;
    // "i, x, y" for every point of the pattern.
    QStringList PointLines() const;

    int intSymbolSize = 1;
    TLandmarkButtons *landmarkButtons = nullptr;

protected:
    QString CountsIntroduction() const override;

private:
    QWidget *CreateLandmarkGroup();
    QWidget *CreatePointsPanel();

    QPushButton *btnListPoints = nullptr;
    QToolButton *spinSymbolSizeUp = nullptr;
    QToolButton *spinSymbolSizeDown = nullptr;
    TfrmShowStringList *pointsList = nullptr;
};

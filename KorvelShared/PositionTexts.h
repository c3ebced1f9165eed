#pragma once
// The texts the manual-control windows show for where the stage is: "x:  12.34560 mm",
// "y:   5.00000 mm" and "(12345 , 5000)".

#include <QString>

class TSteppingStage;

struct TPositionTexts
{
    QString xmm;
    QString ymm;
    QString intrinsicUnits;
};

// The stage's current position; a stage whose increments cannot convert raises EKorvelError.
TPositionTexts StagePositionTexts(const TSteppingStage &stage);

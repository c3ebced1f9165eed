#pragma once
// How the windows that move the stage show where it is: each axis in millimetres
// ("x:  1.25000 mm") and both axes in the stage's own units ("(1250 , 300)").

#include <QString>
#include <QtGlobal>

class TSteppingStage;

// "x: " and the millimetres of the stage's current x in "%8.5f mm", with the user's
// decimal separator; likewise for y. A conversion the stage refuses raises EKorvelError.
QString CurrentXInMillimetres(const TSteppingStage &stage);
QString CurrentYInMillimetres(const TSteppingStage &stage);
// "(" x " , " y ")" of the stage's current position.
QString CurrentPositionInIntrinsicUnits(const TSteppingStage &stage);

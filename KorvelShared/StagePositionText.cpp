/*
 * Turns the stage's current position into display text, per axis in millimetres through the
 * stage's own conversion, or as a pair of unconverted units.
 */
#include "StagePositionText.h"

#include "DelphiRules.h"
#include "KORgloblShared.h"
#include "SteppingStage.h"

namespace {

QString MillimetreText(const char *axis, double mm)
{
    // 12.5 fills the eight places as 12.50000; 1.25 gets a leading space.
    return QLatin1String(axis) + Delphi::FormatFixed(mm, 8, 5, CurrentDecimalSeparator()) +
           QStringLiteral(" mm");
}

} // namespace

QString CurrentXInMillimetres(const TSteppingStage &stage)
{
    return MillimetreText("x: ", stage.XToMM(stage.CurrentX()));
}

QString CurrentYInMillimetres(const TSteppingStage &stage)
{
    return MillimetreText("y: ", stage.YToMM(stage.CurrentY()));
}

QString CurrentPositionInIntrinsicUnits(const TSteppingStage &stage)
{
    return QStringLiteral("(%1 , %2)").arg(stage.CurrentX()).arg(stage.CurrentY());
}

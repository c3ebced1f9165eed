/*
 * Formats the stage's current position two ways: each axis in millimetres with five decimals and
 * the current decimal separator, and both axes together as the integers the stage reports.
 */
#include "PositionTexts.h"

#include "DelphiRules.h"
#include "KORgloblShared.h"
#include "SteppingStage.h"

TPositionTexts StagePositionTexts(const TSteppingStage &stage)
{
    const QChar separator = CurrentDecimalSeparator();
    const qint32 x = stage.CurrentX();
    const qint32 y = stage.CurrentY();
    TPositionTexts texts;
    texts.xmm = QStringLiteral("x: ") + Delphi::FormatFixed(stage.XToMM(x), 8, 5, separator) +
                QStringLiteral(" mm");
    texts.ymm = QStringLiteral("y: ") + Delphi::FormatFixed(stage.YToMM(y), 8, 5, separator) +
                QStringLiteral(" mm");
    texts.intrinsicUnits = QStringLiteral("(%1 , %2)").arg(x).arg(y);
    return texts;
}

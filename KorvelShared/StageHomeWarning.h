#pragma once
// The warning the operator gets before the stage is sent home: two beeps and the box that asks
// for the stage to be clear. Start-up and the stepper configuration dialog give it through the
// stage's TBeforeHome, so that it comes only when the stage will really move.

#include <QString>

QString StageHomeWarningText();
void WarnStageGoesHome();

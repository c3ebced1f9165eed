/*
 * Sounds two beeps, then shows a warning box with an OK button, its text built by a separate
 * function.
 */
#include "StageHomeWarning.h"

#include "Dialogs.h"

QString StageHomeWarningText()
{
    return QStringLiteral("Stepper will now go to \"Home\"; please check that the stage is clear "
                          "and/or lowered.");
}

void WarnStageGoesHome()
{
    Beep();
    Beep();
    MessageDlg(StageHomeWarningText(), TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

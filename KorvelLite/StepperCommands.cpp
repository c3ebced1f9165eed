/*
 * Opens the dialogs for working with the stepping stage, all on the same slide, stage and state
 * objects. A command whose dialog is absent, or whose setup returns false, ends without opening
 * anything. The mouse control and go-to windows are shown and the command returns at once, while
 * the others run modally. Configure may replace the stage pointer held here, and later commands
 * then use the new one.
 */
#include "StepperCommands.h"

#include "ApplicationForms.h"
#include "CalibrateEnglandFinder.h"
#include "CalibrateStepper.h"
#include "ConfigureStepper.h"
#include "Dialogs.h"
#include "GoToPosition.h"
#include "Hourglass.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PatternReach.h"
#include "StepperControlKeyboard.h"
#include "StepperControlMouse.h"
#include "StorePosition.h"

#include <exception>

// Nothing passed in is deleted by this class, and forms is kept by reference, so it must outlive
// this object.
TStepperCommands::TStepperCommands(TApplicationForms &forms, TSteppingStage *stage,
                                   TMicroscopeSlide *slide, CKLState *klState,
                                   CGlobalValues *globalValues)
    : forms(forms), steppingStage(stage), microscopeSlide(slide), klState(klState),
      globalValues(globalValues)
{
}

void TStepperCommands::ControlMouse()
{
    TfrmStepperControlMouse *mouse = forms.frmStepperControlMouse;
    if (mouse && mouse->Setup(steppingStage, microscopeSlide, forms.frmStorePosition,
                              forms.frmGoToPosition)) {
        mouse->show();
        // show() alone does nothing for a window that is already open behind others; these two
        // calls bring it forward.
        mouse->raise();
        mouse->activateWindow();
    }
}

void TStepperCommands::ControlKeyboard()
{
    TfrmStepperControlKeyboard *keyboard = forms.frmStepperControlKeyboard;
    if (keyboard && keyboard->Setup(microscopeSlide))
        Dialogs().ExecModal(keyboard);
}

void TStepperCommands::StorePosition()
{
    TfrmStorePosition *store = forms.frmStorePosition;
    if (store && store->SetUp(microscopeSlide))
        Dialogs().ExecModal(store);
}

void TStepperCommands::GoToPosition()
{
    TfrmGoToPosition *goTo = forms.frmGoToPosition;
    if (goTo && goTo->SetUp(microscopeSlide)) {
        goTo->show();
        goTo->raise();
        goTo->activateWindow();
    }
}

bool TStepperCommands::Configure(TSteppingStage *&stage)
{
    TfrmConfigureStepper *configure = forms.frmConfigureStepper;
    // The dialog is checked before the question is asked, and nothing is set up until the operator
    // agrees.
    if (!configure ||
        !Confirm(QStringLiteral("This dialog can change the way the stepper is connected to the "
                                "computer. Changing values in this dialog should only be done in "
                                "consultation with VNT or after careful reading of the manual. "
                                "Are you sure you want to continue?")))
        return false;
    bool setUp = false;
    {
        // The hourglass lives only for this block, so it is gone before the modal dialog opens.
        THourglass hourglass;
        setUp = configure->SetUp(steppingStage, klState, globalValues);
    }
    if (!setUp || Dialogs().ExecModal(configure) != mrOk)
        return false;
    // The dialog restarts the stage on this same object; should it ever hand back another, the
    // slide follows it here.
    TSteppingStage *configured = steppingStage;
    if (configure->ReturnValues(configured)) {
        steppingStage = configured;
        microscopeSlide->steppingStage = configured;
    }
    // Also reached when ReturnValues gives false: the stage is then the one held before, and the
    // result is still true because the dialog was accepted.
    stage = steppingStage;
    return true;
}

void TStepperCommands::WarnOfUnreachablePattern()
{
    // Only a point count with a file name and at least one target has a pattern to check.
    if (klState->logMode != lmPointCount || klState->lgFileName1.isEmpty() ||
        microscopeSlide->nTarget <= 0)
        return;
    try {
        microscopeSlide->SetAreaOfInterestParameters();
    } catch (const std::exception &) {
        // Without area parameters the pattern cannot be judged, so the method ends with no
        // message.
        return;
    }
    const QString problems = PatternReachProblems(*microscopeSlide);
    if (!problems.isEmpty())
        ShowWarning(problems);
}

void TStepperCommands::CalibrateStepper()
{
    TfrmCalibrateStepper *calibrate = forms.frmCalibrateStepper;
    if (calibrate && calibrate->Setup(microscopeSlide))
        Dialogs().ExecModal(calibrate);
}

void TStepperCommands::CalibrateEnglandFinder()
{
    TfrmCalibrateEnglandFinder *calibrate = forms.frmCalibrateEnglandFinder;
    if (calibrate && calibrate->Setup(microscopeSlide))
        Dialogs().ExecModal(calibrate);
}

/*
 * Runs the Slide menu's dialogs on one shared slide, stage and state, which the caller owns and
 * must keep alive. Each command takes its dialog from the forms, prepares it and then runs it
 * modally; a dialog that does not exist makes the command do nothing.
 */
#include "SlideCommands.h"

#include "ApplicationForms.h"
#include "Dialogs.h"
#include "KorvelError.h"
#include "LoggingOptions.h"
#include "MicroscopeSlide.h"
#include "PatternReach.h"
#include "SetAreaOfInterest.h"
#include "ShowAreaOfInterest.h"
#include "SlideConfigure.h"

#include <exception>

TSlideCommands::TSlideCommands(TApplicationForms &forms, TSteppingStage *stage,
                               TMicroscopeSlide *slide, CKLState *klState)
    : forms(forms), steppingStage(stage), microscopeSlide(slide), klState(klState)
{
}

bool TSlideCommands::Configure()
{
    TfrmSlideConfigure *configure = forms.frmSlideConfigure;
    if (!configure)
        return false;
    try {
        configure->SetUp(steppingStage, microscopeSlide);
        Dialogs().ExecModal(configure);
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("TfrmKRVLMain.mnuSlideConfigureClick error: ") +
                    ErrorText(error));
    }
    // Also true after a reported error, since the dialog may have changed the slide before it.
    return true;
}

bool TSlideCommands::AreaOfInterest()
{
    TfrmSetAreaOfInterest *area = forms.frmSetAreaOfInterest;
    // The order matters: a failed Setup() has already told the operator why, and the dialog must
    // then stay closed.
    return area && area->Setup(microscopeSlide) && Dialogs().ExecModal(area) == mrOk;
}

void TSlideCommands::ShowPoints()
{
    TfrmShowAreaOfInterest *points = forms.frmShowAreaOfInterest;
    // Setup() fails for a null slide, which is what allows the dereference below.
    if (points && points->Setup(microscopeSlide)) {
        // The drawing shows the travel; points beyond it are said as well as drawn past it.
        const QString problems = PatternReachProblems(*microscopeSlide);
        if (!problems.isEmpty())
            ShowWarning(problems);
        Dialogs().ExecModal(points);
    }
}

bool TSlideCommands::LoggingOptions()
{
    TfrmLoggingOptions *options = forms.frmLoggingOptions;
    if (!options)
        return false;
    options->SetUp(*klState);
    Dialogs().ExecModal(options);
    return true;
}

#include "LoggingCommands.h"

#include "ApplicationForms.h"
#include "CountAgreementWindow.h"
#include "CountPairReader.h"
#include "Dialogs.h"
#include "KorvelError.h"
#include "KorvelLiteState.h"
#include "PointCounting.h"
#include "PointLogger.h"

#include <QFileInfo>
#include <exception>

TLoggingCommands::TLoggingCommands(TApplicationForms &forms, TSteppingStage *stage,
                                   TMicroscopeSlide *slide, CKLState *klState,
                                   CGlobalValues *globalValues)
    : forms(forms), steppingStage(stage), microscopeSlide(slide), klState(klState),
      globalValues(globalValues)
{
}

void TLoggingCommands::Log()
{
    if (klState->logMode == lmPointLogger)
        RunPointLogger();
    else
        RunPointCounting(logModeNew, QStringLiteral("mnuLoggingLog(PointCount)Click: "));
}

void TLoggingCommands::Resume()
{
    if (klState->logMode == lmPointLogger)
        RunPointLogger();
    else
        RunPointCounting(logModeResume, QStringLiteral("mnuLoggingLog(PointCounting)Click: "));
}

void TLoggingCommands::Agreement(QWidget *owner)
{
    TfrmCountAgreement agreement(owner);
    const QFileInfo itemised(klState->lgFileName1);
    if (agreement.SetUp(CountingRulesOf(*klState),
                        itemised.fileName().isEmpty() ? QString() : itemised.absolutePath()))
        Dialogs().ExecModal(&agreement);
}

// A new and a resumed point-logger run are the same: the window opens on file 1 as it is.
void TLoggingCommands::RunPointLogger()
{
    TfrmPointLogger *run = forms.frmPointLogger;
    if (!run)
        return;
    try {
        if (run->SetUp(steppingStage, microscopeSlide, klState, forms.dlgReportErrors)) {
            run->FormShow();
            Dialogs().ExecModal(run);
        }
    } catch (const EInOutError &) {
        ShowError(QStringLiteral("File I/O error."));
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("mnuLoggingLog(PointLogger)Click: ") + ErrorText(error));
    }
}

void TLoggingCommands::RunPointCounting(int logMode, const QString &errorPrefix)
{
    TfrmPointCounting *run = forms.frmPointCounting;
    if (!run)
        return;
    try {
        if (run->SetUp(logMode, globalValues, klState, microscopeSlide, forms.dlgCommentEdit))
            Dialogs().ExecModal(run);
    } catch (const std::exception &error) {
        ShowMessage(errorPrefix + ErrorText(error));
    }
}

/*
 * Runs the logging commands by preparing files and a side file that describes the count, and then
 * opening a modal window for the run. New counts, resumed counts and blind recounts all end in
 * RunPointCounting, which writes the side file before the window opens and again after it closes,
 * and then tries the training report. A null identity there means that no side file is written.
 * The current pair of file names lives in the shared state object, so Recount has to put its new
 * names there before it asks for a description or starts the run.
 */
#include "LoggingCommands.h"

#include "ApplicationForms.h"
#include "CameraSettings.h"
#include "CategoryNames.h"
#include "CountAgreementWindow.h"
#include "CountIdentity.h"
#include "CountIdentityDialog.h"
#include "CountPairReader.h"
#include "CountStatisticsWindow.h"
#include "Dialogs.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "MicroscopeSlide.h"
#include "PointCounting.h"
#include "PointLogger.h"
#include "Process.h"
#include "RecountOptionsDialog.h"
#include "RecountPlan.h"
#include "SteppingStage.h"
#include "TextFile.h"
#include "TidyExport.h"
#include "TrainingReportWindow.h"
#include "VirtualSection.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace {

// An extension of the options, kept with or without its dot, without it.
QString BareExtension(const QString &extension)
{
    // Only one leading dot is dropped: ".lg1" and "lg1" both give "lg1", so callers can add their
    // own dot without doubling it.
    return extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
}

// The name with its extension replaced.
QString WithExtension(const QString &name, const QString &extension)
{
    const QFileInfo info(name);
    // completeBaseName() keeps all but the last suffix, so "slide.3.lg1" with the extension ".lg2"
    // becomes "slide.3.lg2" in the same folder. A name without a suffix simply gains one.
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('.') +
                               BareExtension(extension));
}

} // namespace

// The forms are held by reference and the rest as plain pointers; nothing here is owned or
// deleted, so all of them must outlive this object.
TLoggingCommands::TLoggingCommands(TApplicationForms &forms, TSteppingStage *stage,
                                   TMicroscopeSlide *slide, CKLState *klState,
                                   CGlobalValues *globalValues)
    : forms(forms), steppingStage(stage), microscopeSlide(slide), klState(klState),
      globalValues(globalValues)
{
}

// A new count is described first and started afterwards, because the description decides whether
// RunPointCounting gets an identity to write. The point logger has no such description and starts
// at once.
void TLoggingCommands::Log()
{
    if (klState->logMode == lmPointLogger)
        RunPointLogger();
    else {
        TCountIdentity identity;
        const bool described = AskIdentity(identity);
        // A description left from an earlier count of the same name would tell of that one.
        const QString stale = CountIdentityPath(klState->lgFileName1);
        // A described count needs no removal here, since RunPointCounting writes its own
        // description under the same name.
        if (!described && Process::FileExists(stale))
            RemoveFileDurably(stale);
        // On the virtual section the side file is kept even undescribed: it records the
        // section, without which the count's true minerals would be lost.
        const bool onVirtualSection =
            CameraSettings::CountsOnVirtualSection(CameraSettings::Stored());
        RunPointCounting(logModeNew, QStringLiteral("mnuLoggingLog(PointCount)Click: "),
                         described || onVirtualSection ? &identity : nullptr);
    }
}

void TLoggingCommands::Resume()
{
    if (klState->logMode == lmPointLogger)
        RunPointLogger();
    else {
        const QString prefix = QStringLiteral("mnuLoggingLog(PointCounting)Click: ");
        TCountIdentity identity;
        QString error;
        // An undescribed count is resumed without an identity, and so stays undescribed. One that
        // was read goes on with its own description, and a damaged one stops the command before
        // any window opens.
        switch (ReadCountIdentity(klState->lgFileName1, identity, &error)) {
        case TIdentityRead::irAbsent:
            RunPointCounting(logModeResume, prefix, nullptr);
            break;
        case TIdentityRead::irRead:
            // For an ordinary count the list of positions is empty and the run follows the
            // pattern; for a recount it holds the points chosen when the recount was made.
            RunPointCounting(logModeResume, prefix, &identity, identity.recount.positions);
            break;
        case TIdentityRead::irDamaged:
            // It may hold a recount's positions: going on along the pattern would count others.
            ShowError(error + QStringLiteral(" Mend or remove it to resume this count."));
            break;
        }
    }
}

void TLoggingCommands::Agreement(QWidget *owner)
{
    TfrmCountAgreement agreement(owner);
    // With no current file the comparison gets an empty folder instead of one worked out from an
    // empty name.
    const QFileInfo itemised(klState->lgFileName1);
    if (agreement.SetUp(CountingRulesOf(*klState),
                        itemised.fileName().isEmpty() ? QString() : itemised.absolutePath()))
        Dialogs().ExecModal(&agreement);
}

void TLoggingCommands::Training(QWidget *owner)
{
    const QFileInfo current(klState->lgFileName1);
    const QString file = Dialogs().GetOpenFileName(
        QStringLiteral("Training report"),
        current.fileName().isEmpty() ? klState->defaultDirectory : current.absolutePath(),
        QStringLiteral("Point-counting files (*.lg1 *.lg2);;All files (*)"));
    if (!file.isEmpty())
        ShowTraining(owner, file, false);
}

// Reads the pair, finds the true minerals, compares the two and shows the result, giving up at the
// first step that fails. The atEndOfCount flag separates a report asked for from the menu, which
// explains why it cannot be made, from the automatic one after a run.
void TLoggingCommands::ShowTraining(QWidget *owner, const QString &file, bool atEndOfCount)
{
    const TCountingRules rules = CountingRulesOf(*klState);
    TCountPair pair;
    const TPairProblem problem = ReadCountPair(file, rules, pair);
    if (problem.IsProblem()) {
        ShowError(QStringLiteral("The training report cannot be made: ") + problem.Line());
        return;
    }
    QString error;
    // The connected stage's geometry is used when there is a stage, otherwise the stored one, the
    // same choice that RecordSection makes.
    const TTrainingTruth truth = TrainingReport::TruthFor(
        pair.itemisedFile, CameraSettings::Stored(),
        steppingStage ? StageGeometryOf(*steppingStage) : StoredStageGeometry(), error);
    // No section with an error text is a failure and is shown in both cases. No section without a
    // text means there is nothing to compare with, which is worth a message only when the operator
    // asked for the report.
    if (!truth.section) {
        if (!error.isEmpty())
            ShowError(QStringLiteral("The training report cannot be made: ") + error);
        else if (!atEndOfCount)
            ShowMessage(QStringLiteral("The training report needs the virtual thin section as "
                                       "the camera: choose it in Camera settings."));
        return;
    }
    const TTrainingReport report = TrainingReport::OfPair(
        truth, pair, rules, TCategoryNames::ForCount(pair.itemisedFile, klState->lgFileName3),
        CountStatistics::StoredIntervalMethod());
    // After a run, a report with no compared points or with no key matched by name is dropped
    // silently, so that an ordinary count does not end in an empty window.
    if (atEndOfCount && (report.compared == 0 || !report.AnyMatchedByName()))
        return;
    TfrmTrainingReport window(owner);
    window.SetUp(report, pair.sample);
    Dialogs().ExecModal(&window);
}

// A new and a resumed point-logger run are the same: the window opens on file 1 as it is.
void TLoggingCommands::RunPointLogger()
{
    TfrmPointLogger *run = forms.frmPointLogger;
    if (!run)
        return;
    try {
        // The window opens only when SetUp succeeds, and FormShow is called by hand between the
        // two.
        if (run->SetUp(steppingStage, microscopeSlide, klState, forms.dlgReportErrors)) {
            run->FormShow();
            Dialogs().ExecModal(run);
        }
    } catch (const EInOutError &) {
        // Handlers are tried in order, so this one stands before the general one to give file
        // errors their own short text.
        ShowError(QStringLiteral("File I/O error."));
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("mnuLoggingLog(PointLogger)Click: ") + ErrorText(error));
    }
}

// Prepares the run's window, writes the description, runs the window modally and then completes
// the description. An exception at any step ends the command with a message that starts with
// errorPrefix, which tells the operator which command failed.
void TLoggingCommands::RunPointCounting(int logMode, const QString &errorPrefix,
                                        TCountIdentity *identity,
                                        const QVector<QPoint> &positions)
{
    TfrmPointCounting *run = forms.frmPointCounting;
    if (!run)
        return;
    try {
        // The same window object serves one run after another, so the positions are handed over
        // each time, an empty list included, and before SetUp.
        run->Run().VisitPositions(positions);
        if (!run->SetUp(logMode, globalValues, klState, microscopeSlide, forms.dlgCommentEdit))
            return;
        run->SetUpCamera(CameraSettings::Stored());
        // The name is copied so that both writes of the description and the training report
        // concern the same count, even if the state's file name changes while the window is open.
        const QString itemised = klState->lgFileName1;
        QString error;
        if (identity) {
            // A resumed count keeps the set-up and the start time it was read with; only a new one
            // gets them here.
            if (logMode == logModeNew) {
                DescribeSetUp(*microscopeSlide, *klState, *identity);
                identity->started = IdentityTimeNow();
            }
            RecordSection(*identity);
            // While the run is open the side file carries no end time. A resumed count therefore
            // loses its earlier one until this run closes.
            identity->ended.clear();
            // A description that cannot be written is only a warning, and the count goes on
            // without it.
            if (!WriteCountIdentity(itemised, *identity, &error))
                ShowWarning(error);
        }
        // An empty list is set for an undescribed count, so that the statistics do not show the
        // lines of a count run earlier in the same window.
        run->Statistics().SetIdentityLines(identity ? IdentityLines(*identity) : QStringList());
        Dialogs().ExecModal(run);
        if (identity) {
            identity->ended = IdentityTimeNow();
            if (!WriteCountIdentity(itemised, *identity, &error))
                ShowWarning(error);
        }
        ShowTraining(run->parentWidget(), itemised, true);
    } catch (const std::exception &error) {
        ShowMessage(errorPrefix + ErrorText(error));
    }
}

// A count keeps the section it was first made on; one made or resumed on the virtual section
// without a section recorded gets the camera settings' one (an unreadable recipe records
// nothing).
void TLoggingCommands::RecordSection(TCountIdentity &identity) const
{
    if (!identity.section.IsEmpty())
        return;
    QString error;
    TRecordedSection section;
    if (TrainingReport::SectionToRecord(
            CameraSettings::Stored(),
            steppingStage ? StageGeometryOf(*steppingStage) : StoredStageGeometry(), section,
            error))
        identity.section = section;
}

// False means there is no dialog or the operator did not answer with OK; identity is then left as
// it was passed in, which lets Recount ignore the result.
bool TLoggingCommands::AskIdentity(TCountIdentity &identity)
{
    TdlgCountIdentity *dialog = forms.dlgCountIdentity;
    if (!dialog)
        return false;
    dialog->SetUp(klState->lgFileName1);
    if (Dialogs().ExecOptionalModal(dialog) != mrOk)
        return false;
    dialog->TakeAnswers(identity);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Blind recount

QString TLoggingCommands::RecountFolder() const
{
    // Falls back on the default directory when no file is current or when its folder is gone, for
    // example on a drive that has been removed.
    const QFileInfo current(klState->lgFileName1);
    return !klState->lgFileName1.isEmpty() && current.dir().exists() ? current.absolutePath()
                                                                      : klState->defaultDirectory;
}

// Both files start with their header lines alone. The cumulative file is not attempted when the
// itemised one fails, and the error shown is that of the write that failed.
bool TLoggingCommands::CreateRecountPair(const QString &itemised, const QString &cumulative)
{
    QStringList header1;
    AddItemisedFileHeader(header1);
    QStringList header2;
    AddCumulativeFileHeader(header2);
    QString error;
    if (!WriteTextFileAtomically(itemised, header1, &error) ||
        !WriteTextFileAtomically(cumulative, header2, &error)) {
        ShowError(QStringLiteral("The recount's files could not be created: ") + error);
        return false;
    }
    return true;
}

// Every choice and check comes before the first file is written, so a cancelled dialog or a
// refused count leaves the current pair as it was.
bool TLoggingCommands::Recount()
{
    if (klState->logMode == lmPointLogger) {
        ShowMessage(QStringLiteral("A recount is a point count: choose point counting in the "
                                   "logging options first."));
        return false;
    }
    const QString filter =
        QStringLiteral("Point-counting files (*.") + BareExtension(klState->ext1) +
        QStringLiteral(")");
    const QString chosen = Dialogs().GetOpenFileName(QStringLiteral("Recount: the count to recount"),
                                                     RecountFolder(), filter);
    if (chosen.isEmpty())
        return false;
    TCountPair first;
    const TPairProblem problem = ReadCountPair(chosen, CountingRulesOf(*klState), first);
    if (problem.IsProblem()) {
        ShowError(QStringLiteral("Cannot recount ") + problem.Line());
        return false;
    }
    const QVector<QPoint> positions = PositionsOfCount(first);
    if (positions.isEmpty()) {
        ShowError(QStringLiteral("Cannot recount ") + first.itemisedFile +
                  QStringLiteral(": it holds no logged positions."));
        return false;
    }
    TdlgRecountOptions *options = forms.dlgRecountOptions;
    if (!options)
        return false;
    // The dialog is told how many positions the first count holds.
    options->SetUp(first.itemisedFile, qint32(positions.size()));
    if (Dialogs().ExecModal(options) != mrOk)
        return false;

    QString itemised =
        Dialogs().GetSaveFileName(QStringLiteral("Recount: the new count's itemised file"),
                                  QFileInfo(first.itemisedFile).absolutePath(), filter);
    if (itemised.isEmpty())
        return false;
    // The extension typed is replaced by the one in the options, so the two new files differ in
    // their extension only.
    itemised = WithExtension(itemised, klState->ext1);
    const QString cumulative = WithExtension(itemised, klState->ext2);
    // The save dialog knows only the name as it was typed, which may have changed since, and knows
    // nothing of the cumulative and side files. All three are therefore checked here.
    for (const QString &name : {itemised, cumulative, CountIdentityPath(itemised)}) {
        if (Process::FileExists(name)) {
            ShowError(QStringLiteral("File ") + name +
                      QStringLiteral(" already exists: a recount goes into new files. Choose "
                                     "another name."));
            return false;
        }
    }
    if (!CreateRecountPair(itemised, cumulative))
        return false;

    TCountIdentity identity;
    // The new pair becomes the current one here, so the command answers true from now on, even if
    // the description cannot be written. AskIdentity reads this name and has to come after it.
    klState->lgFileName1 = itemised;
    klState->lgFileName2 = cumulative;
    // Skipping the questions does not stop the recount: the identity is needed in any case to
    // carry the plan.
    AskIdentity(identity);
    TRecountPlan &plan = identity.recount;
    const QDir sideFolder = QFileInfo(itemised).absoluteDir();
    // The first count is named relative to the recount's folder, so the link still holds when both
    // are moved together. For two files in one folder it is the bare file name.
    plan.recountOf = sideFolder.relativeFilePath(QFileInfo(first.itemisedFile).absoluteFilePath());
    plan.shuffled = options->Shuffled();
    plan.seed = options->Seed();
    // This is the size of the whole first count, while plan.positions may hold only a subset of
    // it.
    plan.positionsInFirst = qint32(positions.size());
    plan.positions =
        ChooseRecountPositions(positions, options->SubsetSize(), plan.shuffled, plan.seed);
    // The positions are on the disk before the first point is: a recount without them could
    // not be resumed.
    QString error;
    DescribeSetUp(*microscopeSlide, *klState, identity);
    identity.started = IdentityTimeNow();
    if (!WriteCountIdentity(itemised, identity, &error)) {
        ShowError(error);
        return true;
    }
    // Started as a new count, the run sets the set-up and start time again and adds the section
    // before its own write of the same side file.
    RunPointCounting(logModeNew, QStringLiteral("mnuLoggingRecountClick: "), &identity,
                     plan.positions);
    return true;
}

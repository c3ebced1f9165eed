/*
 * Creates or opens the logging files the program works with, and keeps their names, extensions and
 * last folder in the shared klState. New and Reopen branch on the log mode: the point logger has
 * one file, point counting a pair whose second name is derived from the first by swapping the
 * extension. Names go into klState before the files are written or checked, so the returned bool,
 * not a filled name, tells whether they can be used. A failed write travels as an exception to the
 * creating method, which has the former names put back.
 */
#include "FileCommands.h"

#include "ApplicationForms.h"
#include "ClassificationScheme.h"
#include "ClassificationSchemeDialog.h"
#include "CountPairReader.h"
#include "DelphiRules.h"
#include "Dialogs.h"
#include "InterruptedSave.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCountRebuild.h"
#include "Process.h"
#include "SpecifyKeys.h"
#include "SteppingStage.h"
#include "SystemInfo.h"
#include "TernaryDiagramWindow.h"
#include "TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Takes an extension with or without its dot: "lg1" and ".lg1" both give ".lg1".
QString WithDot(const QString &extension)
{
    return extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
}

// The name with its last extension replaced, as the second file of a pair is named.
QString ChangeFileExt(const QString &name, const QString &extension)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const int separator =
        int(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    // A dot counts only when it stands behind the last separator. In "a.b/run" the dot is at 1 and
    // the separator at 3, so the whole name is the stem; "a.b/run.lg1" loses just ".lg1".
    const QString stem = dot > separator ? name.left(dot) : name;
    return stem + WithDot(extension);
}

// A name typed without an extension gets the dialog's default one.
QString WithDefaultExtension(const QString &name, const QString &extension)
{
    // An empty name stays empty instead of turning into a bare extension. Whatever follows the
    // last dot counts as an extension, so "run.2" is left alone.
    if (name.isEmpty() || extension.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + WithDot(extension);
}

// The pattern brings its own dot, so a leading one is dropped first; otherwise ".lg1" would give
// "*..lg1".
QString LogFilesFilter(const QString &extension)
{
    QString bare = extension;
    if (bare.startsWith(QLatin1Char('.')))
        bare.remove(0, 1);
    return QStringLiteral("log files (*.%1)").arg(bare);
}

// A relative name is resolved against the current directory, so the folder remembered is an
// absolute one.
QString FolderOf(const QString &name)
{
    return QDir::toNativeSeparators(QFileInfo(name).absolutePath());
}

// Turns a failed write into an exception carrying the writer's own error text, so that the
// creating methods handle it in their catch blocks.
void WriteLinesOrThrow(const QString &name, const QStringList &lines)
{
    QString error;
    if (!WriteTextFileAtomically(name, lines, &error))
        throw EKorvelError(error);
}

QString NowForFiles()
{
    return SystemInfo::FileDateTimeText(QDateTime::currentDateTime(), CurrentFormatSettings());
}

} // namespace

// Nothing is owned here: forms, klState and stage must outlive this object. klState is used
// without a null test, as is stage in CreatePointLoggerFile.
TFileCommands::TFileCommands(TApplicationForms &forms, CKLState *klState, TSteppingStage *stage)
    : forms(forms), klState(klState), stage(stage)
{
}

// ---------------------------------------------------------------------------------------------
// New

// The first file of a new set, asked for with the dialog's title. The empty text when the
// user cancels or keeps an existing file; an existing file the user gives up is deleted.
QString TFileCommands::ChooseNewLoggingFile(const QString &title)
{
    QString name = Dialogs().GetSaveFileName(title, klState->FileDialogFolder(),
                                             LogFilesFilter(klState->defaultExt1));
    if (name.isEmpty())
        return QString();
    name = WithDefaultExtension(TrimmedText(name), klState->ext1);
    // Stored before the overwrite question, so klState may for a while name a file the user has
    // not yet given up.
    klState->lgFileName1 = name;
    klState->lastDirectory = FolderOf(name);
    if (Process::FileExists(name)) {
        if (!Confirm(QStringLiteral("File ") + name +
                     QStringLiteral(" already exists. Overwrite?"))) {
            // Cleared rather than set back to the former name: New then sees a name that differs
            // from the previous one and does not report the old files as kept.
            klState->lgFileName1.clear();
            return QString();
        }
        Process::DeleteFileAt(name);
    }
    return name;
}

bool TFileCommands::New()
{
    // Remembered so that a false from the creating method can be told apart. After a cancelled
    // first dialog, or a failed write whose names were put back, both names equal these and New is
    // still true if there was a first file. A refused overwrite has cleared the first name, so New
    // is false.
    const QString previous1 = klState->lgFileName1;
    const QString previous2 = klState->lgFileName2;
    const bool result =
        klState->logMode == lmPointLogger ? CreatePointLoggerFile() : CreatePointCountingFiles();
    // Files that could not be made leave the previous ones in force, shown as they were.
    const bool previousKept = !result && !previous1.isEmpty() &&
                              klState->lgFileName1 == previous1 &&
                              klState->lgFileName2 == previous2;
    return result || previousKept;
}

// The second file of a pair, named by the operator: a new name, or an existing file the
// operator agrees to replace. The empty text otherwise.
QString TFileCommands::ChooseSecondLoggingFile()
{
    const QString chosen = TrimmedText(
        Dialogs().GetSaveFileName(QStringLiteral("Logging File (2)"), klState->FileDialogFolder(),
                                  LogFilesFilter(klState->defaultExt2)));
    if (chosen.isEmpty())
        return QString();
    // The extension is all that separates the names of a pair derived by ChangeFileExt; with equal
    // ones the second name would come out as the first. Both sides are given a dot because ext1
    // may be stored without one.
    if (QLatin1Char('.') + QFileInfo(chosen).suffix() == WithDot(klState->ext1)) {
        ShowError(QStringLiteral("Error: cannot have both files with same extent"));
        klState->ext2 = klState->defaultExt2;
        return QString();
    }
    // The new extension stays in klState even if the overwrite below is refused, and later New and
    // Re-open commands derive the second name from it.
    klState->ext2 = QLatin1Char('.') + QFileInfo(chosen).suffix();
    klState->lastDirectory = FolderOf(chosen);
    if (Process::FileExists(chosen)) {
        if (!Confirm(QStringLiteral("File ") + chosen +
                     QStringLiteral(" already exists. Overwrite?")))
            return QString();
        Process::DeleteFileAt(chosen);
    }
    return chosen;
}

// A new logging file that cannot be written: the message names it and why, and the files the
// program used before stay in force together.
void TFileCommands::ReportUnwritableLoggingFile(const QString &name, const std::exception &error,
                                               const QString &previous1, const QString &previous2)
{
    // Both names go back together, so that a new first file is never left beside a former second
    // one.
    klState->lgFileName1 = previous1;
    klState->lgFileName2 = previous2;
    QString text = QStringLiteral("Cannot create the logging file ") + name +
                   QStringLiteral(": ") + ErrorText(error);
    // With no former first file there is nothing to fall back on and the sentence is left out. The
    // second name is added only if there was one.
    if (!previous1.isEmpty()) {
        text += QStringLiteral("\r\nThe logging files are still ") + previous1;
        if (!previous2.isEmpty())
            text += QStringLiteral(" and ") + previous2;
        text += QLatin1Char('.');
    }
    ShowError(text);
}

// Works in a fixed order: the first file is chosen and its header written before the second is
// settled. Backing out of the second therefore returns false with the first already on the disk,
// whereas a failed write of either brings back both former names.
bool TFileCommands::CreatePointCountingFiles()
{
    const QString previous1 = klState->lgFileName1;
    const QString previous2 = klState->lgFileName2;
    // Tells the catch block which file to name. While it is empty the failure came before the
    // first write, and only the plain message is shown.
    QString writing;
    try {
        const QString name = ChooseNewLoggingFile(QStringLiteral("Logging File (1)"));
        if (name.isEmpty())
            return false;
        QStringList header;
        AddItemisedFileHeader(header);
        writing = name;
        WriteLinesOrThrow(name, header);

        QString second = ChangeFileExt(name, klState->ext2);
        // An existing second file is either replaced or ends the command. Choosing another name is
        // offered only when the proposed file does not exist and the operator declines to create
        // it.
        if (Process::FileExists(second)) {
            if (Confirm(QStringLiteral("File ") + second +
                        QStringLiteral(" already exists. Overwrite?"))) {
                Process::DeleteFileAt(second);
            } else {
                ShowWarning(
                    QStringLiteral("It is recommended that you create the two logging files as a "
                                   "pair with identical file name stubs. Please start again."));
                second.clear();
            }
        } else if (!Confirm(QStringLiteral("Create second logging file as ") + second +
                            QStringLiteral("?"))) {
            second = ChooseSecondLoggingFile();
        }
        // Stored even when empty, so that the second file of the former pair is not left standing
        // beside the new first file.
        klState->lgFileName2 = second;
        if (second.isEmpty())
            return false;
        QStringList cumulative;
        AddCumulativeFileHeader(cumulative);
        writing = second;
        WriteLinesOrThrow(second, cumulative);
        return true;
    } catch (const std::exception &error) {
        if (writing.isEmpty())
            ShowError(QStringLiteral("File I/O error: ") + ErrorText(error));
        else
            ReportUnwritableLoggingFile(writing, error, previous1, previous2);
        return false;
    }
}

// Writes a single header line. lgFileName2 is not changed here, but it is still remembered,
// because ReportUnwritableLoggingFile puts back both names.
bool TFileCommands::CreatePointLoggerFile()
{
    const QString previous1 = klState->lgFileName1;
    const QString previous2 = klState->lgFileName2;
    QString writing;
    try {
        const QString name = ChooseNewLoggingFile(QStringLiteral("Logging File"));
        if (name.isEmpty())
            return false;
        writing = name;
        const QString bareName = QFileInfo(name).fileName();
        // Cuts a fixed four characters, a dot and three letters: "run7.lg1" has 8, so "run7"
        // remains. The lower bound of 0 matters for shorter names, since left() returns the whole
        // text for a negative count.
        const QString header = bareName.left(std::max<int>(0, int(bareName.size()) - 4)) +
                               QStringLiteral(" (%1,%2) ")
                                   .arg(stage->minExtensionX)
                                   .arg(stage->minExtensionY) +
                               NowForFiles();
        WriteLinesOrThrow(name, {header});
        return true;
    } catch (const std::exception &error) {
        if (writing.isEmpty())
            ShowError(QStringLiteral("File I/O error: ") + ErrorText(error));
        else
            ReportUnwritableLoggingFile(writing, error, previous1, previous2);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Re-open

bool TFileCommands::Reopen()
{
    // Former names are not restored on failure, unlike in the creating methods; those set by
    // ReopenLoggingFiles remain.
    try {
        return ReopenLoggingFiles();
    } catch (const std::exception &error) {
        // The main window's handler names the command, as it always has.
        ShowMessage(QStringLiteral("mnuFileReopenClick: ") + ErrorText(error));
        return false;
    }
}

bool TFileCommands::ReopenLoggingFiles()
{
    QString name =
        Dialogs().GetOpenFileName(QStringLiteral("Open Existing Logging Files"),
                                  klState->FileDialogFolder(), LogFilesFilter(klState->ext1));
    if (name.isEmpty())
        return false;
    name = TrimmedText(name);
    klState->lgFileName1 = name;
    klState->lastDirectory = FolderOf(name);
    if (!Process::FileExists(name)) {
        ShowWarning(QStringLiteral("File ") + name + QStringLiteral(" does not exist."));
        return false;
    }
    // The point logger's file is accepted because it exists; its content is not examined here.
    // Only a pair goes through the checks.
    if (klState->logMode == lmPointLogger)
        return true;
    return ReopenPointCountingPair();
}

bool TFileCommands::ReopenPointCountingPair()
{
    const QString second = ChangeFileExt(klState->lgFileName1, klState->ext2);
    klState->lgFileName2 = second;
    // When the second file is made again, the result is that of CreateCumulativeFile and the
    // consistency check below is not reached.
    if (!Process::FileExists(second)) {
        if (!Confirm(QStringLiteral("File ") + second +
                     QStringLiteral(" does not exist; Re-create?")))
            return false;
        return CreateCumulativeFile(klState->lgFileName1, second);
    }
    // These two steps come before the check so that it reads the files as they leave them. A false
    // from the second ends the command without a check.
    TidyReplacementsOfPair(*klState);
    if (!OfferToRemoveCutShortRecord(*klState))
        return false;
    QStringList errors;
    const qint32 result = CheckPointCountFilesConsistent(
        klState->lgFileName1, second, klState->nHeaderLines, errors, klState->delimiterAscii);
    // A negative result without any error text is read as the number of lines minus the header
    // lines: with 5 header lines, -2 is reported as a file of 3 lines.
    if (errors.isEmpty() && result < 0)
        ShowError(QStringLiteral("Error in file ") + klState->lgFileName1 +
                  QStringLiteral(": the file has ") +
                  QString::number(qint64(result) + klState->nHeaderLines) +
                  QStringLiteral(" lines, fewer than the ") +
                  QString::number(klState->nHeaderLines) +
                  QStringLiteral(" header lines a logging file begins with; it is not a "
                                 "point-counting file, or it was cut short."));
    ReportReopenErrors(errors);
    // Serves two cases: without errors the sign of the result decides, and with errors but no
    // rebuild the answer is false.
    if (errors.isEmpty() || !OfferToRebuildCumulativeFile(*klState, result, errors))
        return result >= 0 && errors.isEmpty();
    // After a rebuild the pair is checked once more from an empty list, so earlier messages cannot
    // count against it. There is no second offer; errors found now are reported and make the
    // result false.
    errors.clear();
    const qint32 rebuilt = CheckPointCountFilesConsistent(
        klState->lgFileName1, second, klState->nHeaderLines, errors, klState->delimiterAscii);
    ReportReopenErrors(errors);
    return rebuilt >= 0 && errors.isEmpty();
}

// A fault of the itemised file is named as that file's, even when the sums then disagree too.
QString TFileCommands::FileOfErrors(const QStringList &errors) const
{
    // The choice rests on the wording of the messages, so these two texts must stay in step with
    // the code that produces them. One match anywhere in the list decides for the whole list.
    for (const QString &error : errors) {
        if (error.contains(QStringLiteral(" in file lg1")) ||
            error.startsWith(QStringLiteral("Checking 1st file")))
            return klState->lgFileName1;
    }
    return klState->lgFileName2;
}

// A single error is shown at once; for several the operator is first asked whether to see them,
// and anything but Yes shows none.
void TFileCommands::ReportReopenErrors(const QStringList &errors)
{
    if (errors.isEmpty())
        return;
    if (errors.size() == 1) {
        ShowError(QStringLiteral("Error in file ") + FileOfErrors(errors) + QStringLiteral(": ") +
                  errors.first());
        return;
    }
    const QString question = QStringLiteral("There are %1 errors in file %2, Do you want to see "
                                            "them all?")
                                 .arg(errors.size())
                                 .arg(FileOfErrors(errors));
    if (MessageDlg(question, TMsgDlgType::mtError, TMsgDlgButtons::mbYesNo) != mrYes)
        return;
    // Goes from the last message to the first, one box each, until Cancel.
    for (int i = int(errors.size()) - 1; i >= 0; --i) {
        if (MessageDlg(errors.at(i), TMsgDlgType::mtError, TMsgDlgButtons::mbOKCancel) == mrCancel)
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// The settings and the current pair

void TFileCommands::KeyMapping()
{
    TfrmSpecifyKeys *keys = forms.frmSpecifyKeys;
    if (keys) {
        keys->SetUp(*klState, forms.dlgClassificationScheme);
        Dialogs().ExecModal(keys);
    }
}

void TFileCommands::ClassificationScheme()
{
    TdlgClassificationScheme *scheme = forms.dlgClassificationScheme;
    // SetUp runs first and can refuse, in which case the window is not opened.
    if (scheme && scheme->SetUp(ClassificationSettings::StoredScheme(), klState->lastDirectory))
        Dialogs().ExecModal(scheme);
}

void TFileCommands::TernaryDiagram()
{
    TfrmTernaryDiagram *diagram = forms.frmTernaryDiagram;
    if (!diagram)
        return;
    // Only a hidden diagram is set up anew; one already on the screen is just brought to the
    // front, without another SetUp.
    if (!diagram->isVisible()) {
        if (!diagram->SetUp(ClassificationSettings::StoredScheme(), klState->lastDirectory,
                            CountingRulesOf(*klState)))
            return;
        // The point logger's file is not a count, so it is not added. The isFile test also passes
        // over an empty name.
        if (klState->logMode == lmPointCount && QFileInfo(klState->lgFileName1).isFile())
            diagram->AddPairQuietly(klState->lgFileName1);
        diagram->show();
    }
    diagram->raise();
    diagram->activateWindow();
}

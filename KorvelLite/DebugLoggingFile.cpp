/*
 * Writes the opening and closing entries of a run's debug log, reusing a limited set of numbered
 * files. StartRunDebugFile picks a name, opens it for rewriting and leaves the writer open for the
 * run; EndRunDebugFile closes it. An empty name returned from the start means that no log was
 * begun.
 */
#include "DebugLoggingFile.h"

#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KORlibUtils.h"
#include "Process.h"
#include "SteppingStage.h"
#include "TextFile.h"

#include <QDateTime>
#include <QDir>

namespace {

QString LongTimeNow()
{
    return QTime::currentTime().toString(CurrentFormatSettings().longTimeFormat);
}

QString ShortDateToday()
{
    return QDate::currentDate().toString(CurrentFormatSettings().shortDateFormat);
}

} // namespace

QString DebugLoggingFileName(const QString &folder, int number)
{
    return QDir(folder).filePath(QStringLiteral("DebugLogging") + ZeroPaddedInt(number, 2) +
                                 QStringLiteral(".dbg"));
}

QString ChooseDebugLoggingFile(const QString &folder, int numberOfFiles)
{
    // The lowest free number wins: if 0 and 2 exist, 1 is used. Ages matter only once every number
    // is taken.
    for (int n = 0; n < numberOfFiles; ++n) {
        const QString name = DebugLoggingFileName(folder, n);
        if (!Process::FileExists(name))
            return name;
    }
    QString oldest;
    QDateTime oldestTime;
    for (int n = 0; n < numberOfFiles; ++n) {
        const QString name = DebugLoggingFileName(folder, n);
        const QDateTime modified = Process::FileModified(name);
        if (!modified.isValid()) {
            ShowMessage(QStringLiteral("Cannot determine age of file ") + name);
            continue;
        }
        // The strict comparison keeps the lower number when two files are equally old. If no
        // file's age can be found, or numberOfFiles is 0, the result stays empty.
        if (oldest.isEmpty() || modified < oldestTime) {
            oldest = name;
            oldestTime = modified;
        }
    }
    return oldest;
}

QString StartRunDebugFile(TTextFileWriter &file, const QString &folder, int numberOfFiles,
                          const TSteppingStage *stage, const QString &file1, const QString &file2)
{
    const QString name = ChooseDebugLoggingFile(folder, numberOfFiles);
    if (name.isEmpty())
        return name;
    if (!file.Open(name, TTextFileWriter::Mode::Rewrite)) {
        MessageDlg(QStringLiteral("Could not reWrite log file"), TMsgDlgType::mtInformation,
                   TMsgDlgButtons::mbOK);
        return QString();
    }
    file.WriteLine(QStringLiteral("Logging run started at ") + LongTimeNow() +
                   QStringLiteral(" on ") + ShortDateToday());
    // Without a stage the position is logged as 0 , 0.
    file.WriteLine(QStringLiteral("Initial position of stepper: ") +
                   QString::number(stage ? stage->x : 0) + QStringLiteral(" , ") +
                   QString::number(stage ? stage->y : 0));
    file.WriteLine(QStringLiteral("logging file 1 = ") + file1);
    file.WriteLine(QStringLiteral("logging file 2 = ") + file2);
    // Flushed at once, so the opening entries do not wait for the end of the run.
    file.Flush();
    return name;
}

void EndRunDebugFile(TTextFileWriter &file)
{
    // Nothing happens when no file is open, so a second call does no harm.
    if (!file.IsOpen())
        return;
    file.WriteLine(QStringLiteral("Flushing file prior to closing at ") + LongTimeNow());
    file.Flush();
    file.Close();
}

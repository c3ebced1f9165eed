#include "CountExportCommands.h"

#include "CameraSettings.h"
#include "CategoryNames.h"
#include "CountPairReader.h"
#include "CountStatistics.h"
#include "Dialogs.h"
#include "KorvelLiteState.h"
#include "TextFile.h"
#include "TidyExport.h"
#include "TrainingReport.h"
#include "VirtualSection.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString filter = QStringLiteral("CSV files (*.csv);;JSON files (*.json)");

// The count on screen, read and checked; false after saying why there is none to export.
bool ReadCountOnScreen(const CKLState &klState, TCountPair &pair)
{
    if (klState.logMode != lmPointCount || klState.lgFileName1.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("There is no point count to export: start one with File | "
                                   "New or open one with File | Re-open."));
        return false;
    }
    const TPairProblem problem = ReadCountPair(klState.lgFileName1, CountingRulesOf(klState), pair);
    if (!problem.IsProblem())
        return true;
    ShowError(QStringLiteral("The count cannot be exported: ") + problem.Line());
    return false;
}

// The names beside the count (<stem>.kmp), else those of the key-mapping file the options
// name; a file that cannot be read names nothing.
TCategoryNames NamesFor(const TCountPair &pair, const CKLState &klState)
{
    return TCategoryNames::ForCount(pair.itemisedFile, klState.lgFileName3);
}

// The file chosen in the save dialog, opened at <count folder>/<sample><suffix>.csv; empty
// when the user cancelled or would not replace an existing file.
QString ExportFileName(const QString &title, const TCountPair &pair, const QString &suffix,
                       TExportFormat &format)
{
    const QFileInfo itemised(pair.itemisedFile);
    QString name = Dialogs().GetSaveFileName(
        title, itemised.dir().filePath(pair.sample + suffix + QStringLiteral(".csv")), filter);
    if (name.isEmpty())
        return QString();
    const QString extension = QFileInfo(name).suffix().toLower();
    if (extension.isEmpty())
        name += QStringLiteral(".csv");
    format = extension == QLatin1String("json") ? TExportFormat::efJson : TExportFormat::efCsv;
    if (QFileInfo(name) == itemised || QFileInfo(name) == QFileInfo(pair.cumulativeFile)) {
        ShowError(QStringLiteral("File ") + name +
                  QStringLiteral(" is one of the count's own files; choose another name."));
        return QString();
    }
    if (QFileInfo::exists(name) &&
        !Confirm(QStringLiteral("File ") + name + QStringLiteral(" already exists. Overwrite?")))
        return QString();
    return name;
}

bool Write(const QString &name, const QByteArray &bytes)
{
    QString error;
    if (WriteBytesAtomically(name, bytes, &error))
        return true;
    ShowError(QStringLiteral("Cannot save file \"") + name + QStringLiteral("\". ") + error);
    return false;
}

// Beside the summary "S1-summary.csv", the training report "S1-training.csv"; beside any other
// name, the name with "-training" added.
QString TrainingFileBeside(const QString &summaryName)
{
    const QFileInfo summary(summaryName);
    QString stem = summary.completeBaseName();
    const QString summarySuffix = QStringLiteral("-summary");
    if (stem.endsWith(summarySuffix, Qt::CaseInsensitive))
        stem.chop(summarySuffix.size());
    return summary.dir().filePath(stem + QStringLiteral("-training.") + summary.suffix());
}

// On the virtual section the count records (else the camera settings'), the count's keys
// against its true minerals, written beside the summary; nothing when there is no section.
bool ExportTrainingBeside(const QString &summaryName, const TCountPair &pair,
                          const CKLState &klState, const TSteppingStage *stage,
                          TExportFormat format)
{
    QString error;
    const TTrainingTruth truth = TrainingReport::TruthFor(
        pair.itemisedFile, CameraSettings::Stored(),
        stage ? StageGeometryOf(*stage) : StoredStageGeometry(), error);
    if (!truth.section) {
        if (!error.isEmpty())
            ShowError(QStringLiteral("The training report cannot be made: ") + error);
        return error.isEmpty();
    }
    return WriteTrainingBeside(
        summaryName,
        TrainingReport::OfPair(truth, pair, CountingRulesOf(klState), NamesFor(pair, klState),
                               CountStatistics::StoredIntervalMethod()),
        format);
}

} // namespace

bool WriteTrainingBeside(const QString &summaryName, const TTrainingReport &report,
                         TExportFormat format)
{
    if (report.compared == 0 || !report.AnyMatchedByName())
        return true;
    const QString name = TrainingFileBeside(summaryName);
    if (QFileInfo::exists(name) &&
        !Confirm(QStringLiteral("File ") + name + QStringLiteral(" already exists. Overwrite?")))
        return false;
    return Write(name, TableText(TrainingReport::Rows(report), format));
}

bool ExportCountPoints(const CKLState &klState, const TSteppingStage *stage)
{
    TCountPair pair;
    if (!ReadCountOnScreen(klState, pair))
        return false;
    TExportFormat format = TExportFormat::efCsv;
    const QString name = ExportFileName(QStringLiteral("Export points"), pair,
                                        QStringLiteral("-points"), format);
    if (name.isEmpty())
        return false;
    const TStageGeometry geometry = stage ? StageGeometryOf(*stage) : StoredStageGeometry();
    return Write(name, TableText(PointRows(pair, CountingRulesOf(klState), NamesFor(pair, klState),
                                           geometry),
                                 format));
}

bool ExportCountSummary(const CKLState &klState, const TSteppingStage *stage)
{
    TCountPair pair;
    if (!ReadCountOnScreen(klState, pair))
        return false;
    TExportFormat format = TExportFormat::efCsv;
    const QString name = ExportFileName(QStringLiteral("Export summary"), pair,
                                        QStringLiteral("-summary"), format);
    if (name.isEmpty())
        return false;
    // The interval the statistics window shows, at its 95 %.
    const TCountSummary summary =
        SummariseCountPair(pair, CountingRulesOf(klState), CountStatistics::StoredIntervalMethod(),
                           CountIntervals::defaultConfidence);
    return Write(name, SummaryText(summary, pair.sample, NamesFor(pair, klState), format)) &&
           ExportTrainingBeside(name, pair, klState, stage, format);
}

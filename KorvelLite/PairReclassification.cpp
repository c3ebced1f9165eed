/*
 * Changes one point's key in a finished count and can take the latest change back. Load checks the
 * pair and keeps its lines and delimiter, which Reclassify then relies on to parse a record.
 * Reclassify works from the bytes on disk, writes the itemised file, then the cumulative file,
 * then the manifest, and only then updates the lines and the undo record. Undo follows the same
 * file order with the saved bytes. Failures after loading are shown to the user here, so callers
 * get just true or false.
 */
#include "PairReclassification.h"

#include "CountPairReader.h"
#include "Dialogs.h"
#include "FrameManifest.h"
#include "KorvelLiteState.h"
#include "PointCountKeys.h"
#include "PointCountRebuild.h"
#include "TextFile.h"

#include <QFile>

namespace {

QString CannotSave(const QString &path, const QString &error)
{
    return QStringLiteral("Cannot save file \"") + path + QStringLiteral("\". ") + error;
}

bool ReadBytes(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    return true;
}

} // namespace

TPairUnderReview::TPairUnderReview(const CKLState &klState, const QString &itemisedFile,
                                   const QString &cumulativeFile, QObject *parent)
    : TCountUnderReview(parent), klState(klState), itemisedFile(itemisedFile),
      cumulativeFile(cumulativeFile), today(SystemToday())
{
}

void TPairUnderReview::SetToday(TToday day)
{
    today = std::move(day);
}

QString TPairUnderReview::KeyMappingFile() const
{
    return klState.lgFileName3;
}

int TPairUnderReview::HeaderLines() const
{
    return klState.nHeaderLines;
}

bool TPairUnderReview::Load(QString &error)
{
    TCountPair pair;
    const TPairProblem problem = ReadCountPair(itemisedFile, CountingRulesOf(klState), pair);
    if (problem.IsProblem()) {
        error = problem.Line();
        return false;
    }
    // Reached only when the pair passed, so a failed load leaves the earlier delimiter and lines
    // as they were.
    delimiter = pair.delimiter;
    lines = pair.itemisedLines;
    return true;
}

bool TPairUnderReview::ReadItemised(QByteArray &bytes)
{
    QString error;
    if (ReadBytes(itemisedFile, bytes, error))
        return true;
    ShowError(error);
    return false;
}

// False means that the count did not change, which includes the silent case where the record needs
// no change.
bool TPairUnderReview::Reclassify(qint32 point, QChar newKey)
{
    QByteArray itemisedBytes;
    if (!ReadItemised(itemisedBytes))
        return false;
    QStringList current = SplitTextLines(itemisedBytes);
    // Points count from 1 and follow the header: with 5 header lines, point 1 is at index 5 and
    // point 3 at index 7.
    const int index = HeaderLines() + point - 1;
    if (point < 1 || index >= current.size()) {
        ShowError(QStringLiteral("The itemised file \"%1\" has no point %2.")
                      .arg(itemisedFile)
                      .arg(point));
        return false;
    }
    const TPointCountKeyRules rules(klState.caseSignificant, klState.skipKeyAscii, delimiter);
    const TReclassifiedRecord change = ReclassifyRecord(
        current.at(index), newKey, rules, SkipKeyCharacter(klState.skipKeyAscii), today());
    if (change.outcome == TReclassifiedRecord::TOutcome::unchanged)
        return false;
    if (change.outcome == TReclassifiedRecord::TOutcome::refused) {
        ShowError(change.error);
        return false;
    }
    TUndo before;
    before.point = point;
    before.from = change.from;
    before.itemised = itemisedBytes;
    QString error;
    // Read before anything is written, so a failure here leaves both files untouched.
    if (!ReadBytes(cumulativeFile, before.cumulative, error)) {
        ShowError(error);
        return false;
    }
    current[index] = change.record;
    // The itemised file is what was counted: the cumulative file is rebuilt from it, and put
    // back as it was when it cannot be, so that the pair never disagrees.
    if (!WriteTextFileAtomically(itemisedFile, current, &error)) {
        ShowError(CannotSave(itemisedFile, error));
        return false;
    }
    if (!RebuildCumulativeFile(itemisedFile, cumulativeFile, klState, error)) {
        ShowError(CannotSave(cumulativeFile, error));
        PutBack(itemisedFile, before.itemised);
        return false;
    }
    // Undo compares these bytes with the file, so they must match exactly what was written above.
    before.written = JoinTextLines(current);
    SetManifestKey(point, change.to);
    lines = current;
    // Replaces any earlier record, so only the latest reclassification can be undone. Both members
    // are set before the signals, so that slots see the new state.
    undo = before;
    emit countChanged();
    emit undoableChanged(true);
    return true;
}

bool TPairUnderReview::Undo()
{
    if (!CanUndo())
        return false;
    QByteArray itemisedBytes;
    if (!ReadItemised(itemisedBytes))
        return false;
    if (itemisedBytes != undo.written) {
        ShowError(QStringLiteral("The itemised file \"%1\" has changed since the point was "
                                 "reclassified: the reclassification can no longer be undone.")
                      .arg(itemisedFile));
        // The saved bytes would overwrite someone else's change, so they are dropped for good. A
        // failed read above keeps them, and undo can be tried again.
        Forget();
        return false;
    }
    // On failure the undo record stays and the cumulative file and manifest are not touched.
    if (!PutBack(itemisedFile, undo.itemised))
        return false;
    if (!PutBack(cumulativeFile, undo.cumulative)) {
        // The cumulative file follows the itemised file as it now is.
        QString error;
        RebuildCumulativeFile(itemisedFile, cumulativeFile, klState, error);
    }
    SetManifestKey(undo.point, undo.from);
    lines = SplitTextLines(undo.itemised);
    Forget();
    emit countChanged();
    return true;
}

bool TPairUnderReview::PutBack(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (WriteBytesAtomically(path, bytes, &error))
        return true;
    ShowError(CannotSave(path, error));
    return false;
}

// The manifest follows the itemised file; a manifest that cannot be read or written is
// reported, and the reclassification of the count's files stands.
void TPairUnderReview::SetManifestKey(qint32 point, QChar key)
{
    const QString folder = FramesFolderFor(itemisedFile);
    TFrameManifest manifest;
    QString error;
    if (!TFrameManifest::Read(folder, manifest, error)) {
        ShowError(error);
        return;
    }
    // The manifest is written only when SetKey returns true.
    if (manifest.SetKey(point, key) && !manifest.Write(error))
        ShowError(CannotSave(manifest.ManifestPath(), error));
}

void TPairUnderReview::Forget()
{
    if (!CanUndo())
        return;
    // A fresh record has point 0, which is what makes CanUndo false.
    undo = TUndo();
    emit undoableChanged(false);
}

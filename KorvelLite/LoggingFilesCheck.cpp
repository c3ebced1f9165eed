/*
 * Judges the current logging files by the number of their lines and by the checks made on a pair,
 * and tells the operator what is wrong with them. A pair is read once and kept, and both the test
 * for emptiness and the check before resuming work on that copy. The copy is dropped only after a
 * rebuild has changed the files, so an object of this class should not be kept while the files are
 * being written.
 */
#include "LoggingFilesCheck.h"

#include "Dialogs.h"
#include "KORlibUtils.h"
#include "KorvelError.h"
#include "KorvelLiteState.h"
#include "PointCountRebuild.h"
#include "Process.h"
#include "TextFile.h"

namespace {

// What a wrong "next point to log" means for the itemised file.
QString NextPointHint(qint32 next, qint32 headerLines)
{
    // Only a value of zero or less is passed here: a negative one means that even the header is
    // incomplete, and zero that the header has no record after it.
    if (next < 0)
        return QStringLiteral(": the itemised file has fewer lines than its ") +
               QString::number(headerLines) + QStringLiteral(" header lines");
    return QStringLiteral(": the itemised file holds no records");
}

bool Unreadable(const TPointCountFileRead &file)
{
    // A file given up for its length was still readable, so it counts as holding points and not as
    // an error.
    return !file.read && !file.tooManyLines;
}

// A file with more lines than any count holds has more than its header lines.
bool HoldsHeaderAlone(const TPointCountFileRead &file, qint32 headerLines)
{
    return file.read && file.lines.size() == headerLines;
}

} // namespace

TLoggingFilesCheck::TLoggingFilesCheck(CKLState &klState) : klState(klState)
{
}

const TPointCountFilesRead &TLoggingFilesCheck::Pair()
{
    if (!pair)
        pair = ReadPointCountFiles(klState.lgFileName1, klState.lgFileName2);
    return *pair;
}

bool TLoggingFilesCheck::PointCountingFilesEmpty()
{
    const TPointCountFilesRead &files = Pair();
    // The cumulative file matters only when the itemised one holds its header alone.
    const TPointCountFileRead *unreadable = nullptr;
    // The itemised file is settled first: once it holds more or fewer lines than the header, the
    // answer is no and the cumulative file is not looked at.
    if (Unreadable(files.itemised))
        unreadable = &files.itemised;
    else if (!HoldsHeaderAlone(files.itemised, klState.nHeaderLines))
        return false;
    else if (Unreadable(files.cumulative))
        unreadable = &files.cumulative;
    if (unreadable) {
        ShowError(QStringLiteral("PointCountingFilesEmpty, files: ") + klState.lgFileName1 +
                  QStringLiteral(", ") + klState.lgFileName2 + unreadable->reason);
        return false;
    }
    return HoldsHeaderAlone(files.cumulative, klState.nHeaderLines);
}

bool TLoggingFilesCheck::PointLoggerFilesEmpty()
{
    const QString name = klState.lgFileName1;
    // No file name at all counts as empty, without a message.
    if (TrimmedText(name).isEmpty())
        return true;
    if (!Process::FileExists(name)) {
        ShowWarning(QStringLiteral("The Point Logger File ") + name +
                    QStringLiteral(" no longer exists"));
        klState.lgFileName1.clear();
        return true;
    }
    QStringList lines;
    QString error;
    if (!ReadTextLines(name, lines, &error)) {
        ShowError(QStringLiteral("PointLoggerFilesEmpty, files: ") + name + error);
        return false;
    }
    if (lines.size() > 1)
        return false;
    const QString line = lines.isEmpty() ? QString() : lines.first();
    // A single line of up to 79 characters is taken as a file without points, while one of 80 is
    // taken to hold data. An empty file passes too.
    return line.size() < 80;
}

qint32 TLoggingFilesCheck::CheckPair(QStringList &errors)
{
    return CheckPointCountFilesRead(Pair(), klState.nHeaderLines, errors,
                                    klState.delimiterAscii);
}

QStringList TLoggingFilesCheck::CheckPairForMenu(bool offerRebuild)
{
    QStringList errors;
    // CheckPair adds its findings to errors and returns the next point to log, which must be at
    // least 1 for the pair to be resumed.
    qint32 next = CheckPair(errors);
    if (offerRebuild && !errors.isEmpty() &&
        OfferToRebuildCumulativeFile(klState, next, errors)) {
        errors.clear();
        // The rebuild changed the files on the disk, so the kept copy is dropped; otherwise the
        // second check would repeat the old errors.
        pair.reset();
        next = CheckPair(errors);
    }
    if (next <= 0)
        errors << QStringLiteral("\"Next point to log\" is wrong (= %1)").arg(next) +
                      NextPointHint(next, klState.nHeaderLines);
    return errors;
}

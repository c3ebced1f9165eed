#include "InterruptedSave.h"

#include "CutShortRecord.h"
#include "Dialogs.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray BytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int HeaderLines(const CKLState &klState)
{
    return qMax(klState.nHeaderLines, 0);
}

// The records of the itemised file (lines after its header that hold anything).
qint32 ItemisedRecords(const CKLState &klState)
{
    const QStringList lines = SplitTextLines(BytesOf(klState.lgFileName1));
    qint32 records = 0;
    for (int n = HeaderLines(klState); n < lines.size(); ++n)
        records += lines[n].isEmpty() ? 0 : 1;
    return records;
}

// The points a cumulative file counts.
qint32 CumulativeTotal(const QByteArray &bytes, const CKLState &klState)
{
    const QStringList lines = SplitTextLines(bytes);
    qint32 total = 0;
    for (int n = HeaderLines(klState); n < lines.size(); ++n) {
        QString key;
        double percent = 0;
        qint32 sum = 0;
        if (ParseCumulativeCountRecord(lines[n],
                                       CumulativeRecordDelimiter(lines[n], klState.delimiterAscii),
                                       key, percent, sum))
            total += sum;
    }
    return total;
}

QByteArrayList FirstLines(const QByteArray &bytes, int count)
{
    QByteArrayList lines = bytes.split('\n').mid(0, count);
    for (QByteArray &line : lines)
        line = line.trimmed();
    return lines;
}

// Whether the pair already holds everything the replacement does. An itemised replacement
// does when it is where the itemised file begins (a Back's, or one the appends have overtaken);
// a cumulative one when the itemised file holds every point it counts, as the cumulative file
// can be rebuilt from it.
bool PairHoldsAllOf(const QByteArray &replacement, const QString &file, const CKLState &klState)
{
    if (file == klState.lgFileName1)
        return BytesOf(file).startsWith(replacement);
    return CumulativeTotal(replacement, klState) <= ItemisedRecords(klState);
}

void OfferReplacement(const QString &replacement, const QString &file)
{
    if (!Confirm(replacement + QStringLiteral(": a newer copy of ") + file +
                 QStringLiteral(" was being saved when the program stopped: use it?")))
        return;
    QString error;
    if (!PutReplacementInPlace(replacement, file, &error))
        ShowError(QStringLiteral("Cannot put ") + replacement + QStringLiteral(" in the place of ") +
                  file + QStringLiteral(". ") + error);
}

void TidyReplacementsOf(const QString &file, const CKLState &klState)
{
    const QFileInfo original(file);
    if (!original.isFile())
        return;
    const int headerLines = HeaderLines(klState);
    const QByteArrayList header = FirstLines(BytesOf(file), headerLines);
    for (const QString &replacement : ReplacementsBeside(file)) {
        const QByteArray bytes = BytesOf(replacement);
        // A replacement is written after the file it replaces and begins as it does; a copy
        // the user made earlier, or of another count, is not one.
        if (QFileInfo(replacement).lastModified() < original.lastModified())
            continue;
        // Stopped before its header was whole (even before its first byte): it holds nothing.
        if (BytesOf(file).startsWith(bytes)) {
            RemoveFileDurably(replacement);
            continue;
        }
        if (FirstLines(bytes, headerLines) != header)
            continue;
        if (PairHoldsAllOf(bytes, file, klState))
            RemoveFileDurably(replacement);
        else if (bytes.endsWith('\n'))
            OfferReplacement(replacement, file);
        // One cut short is the save that did not return; it stays for the user to look at.
    }
}

} // namespace

bool OfferToRemoveCutShortRecord(const CKLState &klState)
{
    const QString &file = klState.lgFileName1;
    const QByteArray bytes = BytesOf(file);
    const TCutShortRecord cutShort =
        FindCutShortRecord(bytes, HeaderLines(klState), QChar(char16_t(klState.delimiterAscii)));
    if (!cutShort.found)
        return true;
    if (MessageDlg(QStringLiteral("File ") + file + QStringLiteral(": ") +
                       CutShortRecordText(cutShort) +
                       QStringLiteral(". Remove just that record? The file is then shortened to "
                                      "its last complete line."),
                   TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo) != mrYes)
        return false;
    QString error;
    if (WriteBytesAtomically(file, bytes.left(cutShort.completeSize), &error))
        return true;
    ShowError(QStringLiteral("Cannot remove the record cut short from ") + file +
              QStringLiteral(". ") + error);
    return false;
}

void TidyReplacementsOfPair(const CKLState &klState)
{
    TidyReplacementsOf(klState.lgFileName1, klState);
    TidyReplacementsOf(klState.lgFileName2, klState);
}

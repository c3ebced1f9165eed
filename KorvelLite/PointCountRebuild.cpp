/*
 * Recreates the cumulative file of a point count by counting the itemised records again, and
 * decides beforehand whether that would help. OfferToRebuildCumulativeFile drives it: the errors
 * of the consistency check must not concern the itemised file, its records must be countable, and
 * the lines a rebuild would write are checked in memory before the operator is asked. The itemised
 * file is read but not written. The trial and the real rebuild both go through
 * RebuiltCumulativeLines, so they agree as long as neither file changes in between.
 */
#include "PointCountRebuild.h"

#include "CumulativeTable.h"
#include "DelphiRules.h"
#include "Dialogs.h"
#include "ItemisedLog.h"
#include "KORlibUtils.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCountKeys.h"
#include "TextFile.h"

#include <algorithm>

namespace {

QStringList NonEmptyLines(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines) {
        if (!line.isEmpty())
            kept << line;
    }
    return kept;
}

bool HasCumulativeHeader(const QStringList &lines, int headerLines)
{
    // The size test makes sure that headerLines lines can be cut off later, and the empty test
    // keeps first() from being called on an empty list when headerLines is 0.
    return lines.size() >= headerLines && !lines.isEmpty() &&
           lines.first().startsWith(QStringLiteral("KORVEL lite logging file 2"));
}

// Whether a row of key, written with the delimiter, is read back with that key. A row left by
// a count under another delimiter may not be: its key can hold the delimiter, or be it.
bool KeyReadsBack(const QString &key, qint32 delimiter)
{
    // The key goes through the same writing and parsing as a real row instead of being searched
    // for the delimiter, so the answer holds for whatever form Records gives the key.
    TCumulativeTable probe;
    probe.AppendRow(key, QStringLiteral("0"), QString(), QString());
    const QString record = probe.Records(QChar(char16_t(delimiter))).constFirst();
    QString readKey;
    double percent = 0;
    qint32 sum = 0;
    return ParseCumulativeCountRecord(record, CumulativeRecordDelimiter(record, delimiter),
                                      readKey, percent, sum) &&
           readKey == key;
}

// A row whose key the rebuilt file could not give back is left out: no itemised record read
// with this delimiter counts it (its count would be 0), and its record would leave the
// rebuilt file unreadable.
void AddRowsOfExistingFile(TCumulativeTable &table, const QStringList &cumulativeLines,
                           int headerLines, qint32 delimiter)
{
    // A row brings its place, key and share, but its count starts at "0" and the sum read is
    // dropped. The itemised records are counted on top of these rows, so keeping the sum would
    // count the points twice.
    for (int n = headerLines; n < cumulativeLines.size(); ++n) {
        const QString &line = cumulativeLines[n];
        if (TrimmedText(line).isEmpty())
            continue;
        QString key;
        double percent = 0;
        qint32 sum = 0;
        if (!ParseCumulativeCountRecord(line, CumulativeRecordDelimiter(line, delimiter), key,
                                        percent, sum) ||
            !KeyReadsBack(key, delimiter))
            continue;
        // A key that stands on two rows keeps the first: rows A, B, A start the table as A, B.
        bool present = false;
        for (int r = 0; r < table.RowCount() && !present; ++r)
            present = table.Cell(r, TCumulativeTable::colKey) == key;
        if (!present)
            table.AppendRow(key, QStringLiteral("0"), ShareText(percent), QString());
    }
}

// Why a rebuild cannot count a record as the consistency check reads it, or the empty text.
// The check reads a record whose code is below 32 as a control key's, whose key it takes to be
// "§" whatever character follows; a rebuild counts the character itself. No key of a count
// logs such a code, so the two would count the record under different keys.
QString UncountableRecordProblem(const QString &record, QChar delimiter)
{
    // The key is judged by its place, as the single character after the first delimiter. In
    // "65,,10,20" that character is the delimiter itself, so the field is empty.
    const int p = int(record.indexOf(delimiter));
    const QChar key = p >= 0 && p + 1 < record.size() ? record.at(p + 1) : QChar();
    if (p < 0 || key == delimiter)
        return QStringLiteral("the key pressed (2nd field) is empty");
    if (key.unicode() < 32)
        return QStringLiteral("the key pressed (2nd field) is the control character of code ") +
               QString::number(key.unicode()) + QStringLiteral(", which no key of a count logs");
    QStringList fields;
    if (ParseQuotedStr(record, fields, delimiter, QLatin1Char('\'')) < 2)
        return QString();
    qint32 code = 0;
    if (Delphi::TryStrToInt(fields[0], code) && code < 32)
        return QStringLiteral("the ASCII character no. (1st field) is ") + fields[0] +
               QStringLiteral(", a control character, which no key of a count logs");
    // The whole second field has to be the one character a rebuild counts. A quoted key shows the
    // difference: in "65,'A',10,20" the field reads as A, but the character after the delimiter is
    // the quote.
    if (fields[1] != QString(key))
        return QStringLiteral("the key pressed (2nd field) reads as \"") + fields[1] +
               QStringLiteral("\" but would be counted as \"") + key +
               QStringLiteral("\", which no key of a count writes");
    return QString();
}

} // namespace

bool CumulativeFileCanBeRebuilt(qint32 checkResult, const QStringList &errors)
{
    // A negative result rules a rebuild out whatever the errors say, and without errors there is
    // nothing to mend.
    if (checkResult < 0 || errors.isEmpty())
        return false;
    // Which file an error belongs to is known only from its text, so these two phrases have to
    // stay in step with the messages of the consistency check. If the wording drifts apart, a
    // fault of the itemised file passes for one of the cumulative file.
    for (const QString &error : errors) {
        if (error.contains(QStringLiteral(" in file lg1")) ||
            error.startsWith(QStringLiteral("Checking 1st file")))
            return false;
    }
    return true;
}

QStringList UncountableItemisedRecords(const QStringList &itemisedLines, const CKLState &klState)
{
    const QChar delimiter(char16_t(klState.delimiterAscii));
    QStringList problems;
    // The number reported is the line's place in the whole file: with two header lines the first
    // record is no. 3. Empty lines are passed over because the rebuild drops them too.
    for (int n = std::max(0, klState.nHeaderLines); n < itemisedLines.size(); ++n) {
        const QString &record = itemisedLines[n];
        if (record.isEmpty())
            continue;
        const QString problem = UncountableRecordProblem(record, delimiter);
        if (!problem.isEmpty())
            problems << QStringLiteral("Record no. ") + QString::number(n + 1) +
                            QStringLiteral(" in file lg1: ") + problem;
    }
    return problems;
}

QString RebuildCumulativeFileQuestion(const QString &file1, const QString &file2)
{
    return QStringLiteral("The cumulative file ") + file2 +
           QStringLiteral(" does not agree with the itemised file ") + file1 +
           QStringLiteral(" (the program may have stopped while saving them). Rebuild the "
                          "cumulative file from the itemised file, which holds every point "
                          "logged?");
}

QString RebuildFailedMessage(const QString &file2, const QString &error)
{
    return QStringLiteral("Could not rebuild the cumulative file ") + file2 + QStringLiteral(": ") +
           error;
}

// The order of the steps matters: the existing rows go in first so that they keep their places,
// then the itemised records are counted, and the shares are worked out last from the finished
// counts. Rows A, B and records B, C, B give A 0, B 2, C 1.
QStringList RebuiltCumulativeRecords(const QStringList &itemisedLines,
                                     const QStringList &cumulativeLines, const CKLState &klState)
{
    const int headerLines = klState.nHeaderLines;
    const QChar delimiter(char16_t(klState.delimiterAscii));
    TCumulativeTable table;
    if (HasCumulativeHeader(cumulativeLines, headerLines))
        AddRowsOfExistingFile(table, cumulativeLines, headerLines, klState.delimiterAscii);

    // Empty lines go before the headers are skipped, so that the size less headerLines is the
    // number of records: 52 lines with 2 headers give 50.
    const QStringList itemised = NonEmptyLines(itemisedLines);
    for (int i = headerLines; i < itemised.size(); ++i) {
        const QChar key = RetrieveKeyFromRecord(itemised[i], delimiter);
        if (!key.isNull())
            table.AddToGridCumulative(key, klState.caseSignificant);
    }
    double totalChange = 0;
    table.UpdatePercentAndChangeColumns(
        qint32(std::max<qsizetype>(0, itemised.size() - headerLines)),
        SkipKeyCharacter(klState.skipKeyAscii), totalChange);
    return table.Records(delimiter);
}

namespace {

// The pair as a rebuild would leave it: the itemised lines and the rebuilt cumulative lines.
QStringList RebuiltCumulativeLines(const QStringList &itemised, const QString &file2,
                                   const CKLState &klState)
{
    QStringList cumulative;
    QString unreadable;
    // A cumulative file that cannot be read is treated as an empty one: it gets a new header, and
    // its rows come from the itemised records alone.
    if (!ReadTextLines(file2, cumulative, &unreadable))
        cumulative.clear();
    QStringList lines;
    if (HasCumulativeHeader(cumulative, klState.nHeaderLines))
        lines = cumulative.mid(0, klState.nHeaderLines);
    else
        AddCumulativeFileHeader(lines);
    lines << RebuiltCumulativeRecords(itemised, cumulative, klState);
    return lines;
}

} // namespace

bool RebuildCumulativeFile(const QString &file1, const QString &file2, const CKLState &klState,
                           QString &error)
{
    QStringList itemised;
    // Returns before anything is written, so an itemised file that cannot be read leaves the
    // cumulative file alone.
    if (!ReadTextLines(file1, itemised, &error))
        return false;
    return WriteTextFileAtomically(file2, RebuiltCumulativeLines(itemised, file2, klState), &error);
}

bool CumulativeFileRebuildMends(const CKLState &klState, qint32 checkResult,
                                const QStringList &errors, QStringList &uncountable)
{
    // False with an empty list means that this is no case for a rebuild, or that the itemised file
    // could not be read; false with entries means that there is something to tell the operator.
    // The caller relies on that difference.
    uncountable.clear();
    if (!CumulativeFileCanBeRebuilt(checkResult, errors))
        return false;
    QStringList itemised;
    if (!ReadTextLines(klState.lgFileName1, itemised))
        return false;
    uncountable = UncountableItemisedRecords(itemised, klState);
    if (!uncountable.isEmpty())
        return false;
    // What the rebuild would write is checked as the written pair will be, so that the rebuild
    // is offered only when the pair passes afterwards.
    QStringList after;
    CheckPointCountLinesConsistent(itemised, RebuiltCumulativeLines(itemised, klState.lgFileName2, klState),
                                   klState.nHeaderLines, after, klState.delimiterAscii);
    // The prefix tells these problems from the "Record no. " ones. The two kinds are not mixed,
    // because uncountable records return before the trial is made.
    for (const QString &error : after)
        uncountable << QStringLiteral("After a rebuild: ") + error;
    return uncountable.isEmpty();
}

bool OfferToRebuildCumulativeFile(const CKLState &klState, qint32 checkResult,
                                  const QStringList &errors)
{
    QStringList uncountable;
    if (!CumulativeFileRebuildMends(klState, checkResult, errors, uncountable)) {
        if (uncountable.isEmpty())
            return false;
        // The first entry is enough to choose the message, as the list holds either records or the
        // problems of the rebuilt pair.
        const bool records = uncountable.first().startsWith(QStringLiteral("Record no. "));
        MessageDlg(QStringLiteral("The cumulative file ") + klState.lgFileName2 +
                       QStringLiteral(" cannot be rebuilt from the itemised file ") +
                       klState.lgFileName1 +
                       (records ? QStringLiteral(": it has records that no key of a count "
                                                 "writes. Correct or remove them in the "
                                                 "itemised file, then re-open it.\n")
                                : QStringLiteral(": the rebuilt pair would still disagree.\n")) +
                       uncountable.join(QLatin1Char('\n')),
                   TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        return false;
    }
    // Any answer but Yes, closing the dialog included, leaves both files untouched.
    if (MessageDlg(RebuildCumulativeFileQuestion(klState.lgFileName1, klState.lgFileName2),
                   TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo) != mrYes)
        return false;
    QString error;
    if (RebuildCumulativeFile(klState.lgFileName1, klState.lgFileName2, klState, error))
        return true;
    MessageDlg(RebuildFailedMessage(klState.lgFileName2, error), TMsgDlgType::mtError,
               TMsgDlgButtons::mbOK);
    return false;
}

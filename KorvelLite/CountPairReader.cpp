/*
 * Finds, reads and cross-checks the two files of a point count and hands back their contents as
 * one pair. The rules come first, from the registry or from the program's own options.
 * ReadCountPair then derives both names from either one, reads the itemised file, then the
 * cumulative one, settles the delimiter, runs the consistency check and last parses the cumulative
 * records; the first step that fails ends the reading. ItemisedKeyCounts and FillCumulativeTable
 * work from the filled pair alone, so call them once ReadCountPair has reported no problem.
 */
#include "CountPairReader.h"

#include "CumulativeTable.h"
#include "ItemisedLog.h"
#include "KorvelLiteLib.h"
#include "KorvelLiteState.h"
#include "PointCountKeys.h"
#include "Registry.h"
#include "RegistryValues.h"
#include "KORlibUtils.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The two first lines differ in their last digit, so a cumulative file renamed with the itemised
// extension is refused by ReadPairFile, not parsed as points.
const QString itemisedHeader = QStringLiteral("KORVEL lite logging file 1");
const QString cumulativeHeader = QStringLiteral("KORVEL lite logging file 2");

// The dots must go because PairFileNames compares the result with QFileInfo::suffix(), which has
// none: ".lg1" and "..lg1" both become "lg1". Blank text, or nothing but dots, gives the fallback.
QString Extension(const QString &stored, const QString &fallback)
{
    QString text = TrimmedText(stored);
    while (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    return text.isEmpty() ? fallback : text;
}

TPairProblem Problem(TPairFault fault, const QString &file, const QString &reason)
{
    TPairProblem problem;
    problem.fault = fault;
    problem.file = file;
    problem.reason = reason;
    return problem;
}

// The path with its extension replaced, written as it was given ("a.lg1" stays in no folder).
QString WithExtension(const QString &path, const QFileInfo &file, const QString &extension)
{
    // suffix() is what follows the last dot, so the dot itself stays: "a.b.lg1" is cut to "a.b."
    // and becomes "a.b.lg2".
    return path.left(path.size() - file.suffix().size()) + extension;
}

// A file of the pair read whole: a missing or unreadable file, and one that does not begin as
// the program begins its files, are refused.
TPairProblem ReadPairFile(const QString &path, const QString &header, const QString &what,
                          qint32 headerLines, QStringList &lines)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Problem(TPairFault::pfUnreadable, path, QStringLiteral("no such file"));
    if (info.isDir())
        return Problem(TPairFault::pfUnreadable, path, QStringLiteral("is a folder, not a file"));
    QString error;
    if (!ReadTextLines(path, lines, &error))
        return Problem(TPairFault::pfUnreadable, path, QStringLiteral("cannot be read: ") + error);
    if (lines.isEmpty() || lines.first().trimmed() != header)
        return Problem(TPairFault::pfUnreadable, path,
                       QStringLiteral("not a KorvelLite %1 (its first line is not \"%2\")")
                           .arg(what, header));
    // Once this has passed for the itemised file, RecordCount() cannot be negative.
    if (lines.size() < headerLines)
        return Problem(TPairFault::pfInconsistent, path,
                       QStringLiteral("cut short: %1 lines, fewer than the %2 header lines")
                           .arg(lines.size())
                           .arg(headerLines));
    return TPairProblem();
}

// An itemised record begins with its key's code in decimal: the options' delimiter is the
// file's when it follows those digits; otherwise the file is taken as tab- or comma-delimited,
// as the cumulative file's records are. (A cumulative record's rule cannot be used here: its
// second field is a number, an itemised record's is the key.)
QChar ItemisedDelimiter(const QStringList &lines, const TCountingRules &rules)
{
    for (int i = rules.headerLines; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (TrimmedText(line).isEmpty())
            continue;
        int digits = 0;
        while (digits < line.size() && line.at(digits).isDigit())
            ++digits;
        // Tab (9) and comma (44) are left to DetectDelimiter. With a semicolon (59) configured, a
        // first record "65;..." has two leading digits and the character at index 2 matches, so
        // the semicolon holds for the whole file.
        if (rules.delimiterAscii != 9 && rules.delimiterAscii != 44 && digits > 0 &&
            digits < line.size() && line.at(digits).unicode() == rules.delimiterAscii)
            return line.at(digits);
        return QChar(DetectDelimiter(line));
    }
    // Without a record there is nothing to judge by, and the configured delimiter stands.
    return QChar(rules.delimiterAscii);
}

// Folds the check's messages into one problem: the first goes into the reason, the others are
// counted there, and the full list is kept in errors. Three messages give "(and 2 more problems)".
TPairProblem CheckPair(const TCountPair &pair)
{
    QStringList errors;
    CheckPointCountFilesConsistent(pair.itemisedFile, pair.cumulativeFile, pair.headerLines,
                                   errors, pair.delimiter.unicode());
    if (errors.isEmpty())
        return TPairProblem();
    // A fault of the itemised file is named as that file's, even when the sums then disagree.
    QString file = pair.cumulativeFile;
    // The blame rests on the wording of the check's messages: if these phrases change there, they
    // must change here too, or the fault falls to the cumulative file. One match anywhere in the
    // list is enough.
    for (const QString &error : errors) {
        if (error.contains(QStringLiteral(" in file lg1")) ||
            error.startsWith(QStringLiteral("Checking 1st file")))
            file = pair.itemisedFile;
    }
    const QString more = errors.size() > 1
                             ? QStringLiteral(" (and %1 more problems)").arg(errors.size() - 1)
                             : QString();
    TPairProblem problem = Problem(TPairFault::pfInconsistent, file,
                                   QStringLiteral("the two files of the count disagree: ") +
                                       errors.first() + more);
    problem.errors = errors;
    return problem;
}

// The delimiter is worked out afresh for each line, and percent is parsed but not kept. A line
// that does not parse is passed over without a report, so this runs after the consistency check.
void ReadCumulativeRecords(const QStringList &lines, TCountPair &pair, qint32 configured)
{
    for (int n = pair.headerLines; n < lines.size(); ++n) {
        const QString &line = lines[n];
        if (TrimmedText(line).isEmpty())
            continue;
        TCumulativeRecord record;
        double percent = 0;
        // What the check let pass unparsed comes after the records that make the sums.
        if (ParseCumulativeCountRecord(line, CumulativeRecordDelimiter(line, configured),
                                       record.key, percent, record.sum))
            pair.cumulative.append(record);
    }
}

// "S2" before "S10": runs of digits compare as numbers (leading zeros aside), the rest as
// text without regard to case.
bool NaturalLess(const QString &a, const QString &b)
{
    // The lookahead keeps the last character, so "007" becomes "7" and "000" becomes "0", not
    // empty text.
    static const QRegularExpression leadingZeros(QStringLiteral("^0+(?=.)"));
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            const QString da = a.mid(i, ei - i).remove(leadingZeros);
            const QString db = b.mid(j, ej - j).remove(leadingZeros);
            // Without leading zeros the longer run is the larger number, so "2" comes before "10".
            // Runs of equal length compare as text, which gives the numeric order without a
            // conversion that could overflow.
            if (da.size() != db.size())
                return da.size() < db.size();
            if (da != db)
                return da < db;
            // Equal numbers can differ in length, as "02" and "2" do, so each index moves to the
            // end of its own run.
            i = ei;
            j = ej;
            continue;
        }
        const int c = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        ++i;
        ++j;
    }
    // At least one name has run out here, and the one with text left comes later: "S2" before
    // "S2a". When both end together, as "S02" and "S2" do, plain text order decides, so std::sort
    // does not take two different names for equal.
    return a.size() - i < b.size() - j || (a.size() - i == b.size() - j && a < b);
}

} // namespace

TCountingRules StoredCountingRules()
{
    TCountingRules rules;
    // Set before the key is opened, so that the locale's delimiter, not the structure's comma, is
    // returned when there is no key.
    rules.delimiterAscii = FileDelimiterForLocale().unicode();
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(CKLState::registryKey), false))
        return rules;
    rules.delimiterAscii = ReadRegistryInteger(registry, QStringLiteral("Delimiter_ASCII"),
                                               rules.delimiterAscii);
    rules.skipChar = SkipKeyCharacter(
        ReadRegistryInteger(registry, QStringLiteral("Skip_Key_ASCII"), 32));
    const QString channels = registry.ReadString(QStringLiteral("Isolated_Channels"));
    if (!TrimmedText(channels).isEmpty())
        rules.isolatedChannels = ItemsFromCommaText(channels);
    rules.itemisedExtension =
        Extension(registry.ReadString(QStringLiteral("File_Ext_1")), rules.itemisedExtension);
    rules.cumulativeExtension =
        Extension(registry.ReadString(QStringLiteral("File_ext_2")), rules.cumulativeExtension);
    // Equal extensions would give both files one name, so both go back to the defaults. It
    // happens, for example, when the second is stored as "LG1" and the first is missing.
    if (rules.cumulativeExtension.compare(rules.itemisedExtension, Qt::CaseInsensitive) == 0) {
        rules.itemisedExtension = QStringLiteral("lg1");
        rules.cumulativeExtension = QStringLiteral("lg2");
    }
    return rules;
}

// Takes the header line count from the options too, which StoredCountingRules leaves at its
// default of 2.
TCountingRules CountingRulesOf(const CKLState &klState)
{
    TCountingRules rules;
    rules.headerLines = klState.nHeaderLines;
    rules.delimiterAscii = klState.delimiterAscii;
    rules.skipChar = SkipKeyCharacter(klState.skipKeyAscii);
    rules.isolatedChannels = klState.strLstIsolatedChannels;
    rules.itemisedExtension = Extension(klState.ext1, rules.itemisedExtension);
    rules.cumulativeExtension = Extension(klState.ext2, rules.cumulativeExtension);
    return rules;
}

QString TPairProblem::Line() const
{
    return file + QStringLiteral(": ") + reason;
}

// The name given is kept as written and the other is built from it without looking at the disk:
// under the default rules "S1.LG2" is paired with "S1.lg1". When neither extension matches, both
// outputs are left untouched.
bool PairFileNames(const QString &path, const TCountingRules &rules, QString &itemised,
                   QString &cumulative)
{
    const QFileInfo file(path);
    if (file.suffix().compare(rules.itemisedExtension, Qt::CaseInsensitive) == 0) {
        itemised = path;
        cumulative = WithExtension(path, file, rules.cumulativeExtension);
        return true;
    }
    if (file.suffix().compare(rules.cumulativeExtension, Qt::CaseInsensitive) == 0) {
        itemised = WithExtension(path, file, rules.itemisedExtension);
        cumulative = path;
        return true;
    }
    return false;
}

TPairProblem ReadCountPair(const QString &path, const TCountingRules &rules, TCountPair &pair)
{
    // Drops what an earlier read left. After a failure the pair may be partly filled, so look at
    // the returned problem before using it.
    pair = TCountPair();
    pair.headerLines = rules.headerLines;
    if (!PairFileNames(path, rules, pair.itemisedFile, pair.cumulativeFile))
        return Problem(TPairFault::pfUnreadable, path,
                       QStringLiteral("not a point-counting file (its extension is neither "
                                      ".%1 nor .%2)")
                           .arg(rules.itemisedExtension, rules.cumulativeExtension));
    pair.sample = QFileInfo(pair.itemisedFile).completeBaseName();
    TPairProblem problem = ReadPairFile(pair.itemisedFile, itemisedHeader,
                                        QStringLiteral("itemised file"), rules.headerLines,
                                        pair.itemisedLines);
    if (problem.IsProblem())
        return problem;
    QStringList cumulativeLines;
    problem = ReadPairFile(pair.cumulativeFile, cumulativeHeader,
                           QStringLiteral("cumulative file"), rules.headerLines, cumulativeLines);
    if (problem.IsProblem())
        return problem;
    // CheckPair hands this delimiter to the consistency check, so it has to be set first.
    pair.delimiter = ItemisedDelimiter(pair.itemisedLines, rules);
    problem = CheckPair(pair);
    if (problem.IsProblem())
        return problem;
    ReadCumulativeRecords(cumulativeLines, pair, rules.delimiterAscii);
    return TPairProblem();
}

QStringList ItemisedFilesIn(const QString &folder, const TCountingRules &rules)
{
    const QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*.") + rules.itemisedExtension}, QDir::Files);
    // Sorts the bare names before the folder is put in front, so digits in the folder's path play
    // no part.
    std::sort(names.begin(), names.end(), NaturalLess);
    QStringList files;
    for (const QString &name : names)
        files << dir.filePath(name);
    return files;
}

// Keys are told apart by exact character, so "a" and "A" get separate entries; a key that was not
// logged has no entry, not a zero.
QMap<QString, qint64> ItemisedKeyCounts(const TCountPair &pair)
{
    QMap<QString, qint64> counts;
    for (int n = pair.headerLines; n < pair.itemisedLines.size(); ++n) {
        const QString &record = pair.itemisedLines[n];
        if (TrimmedText(record).isEmpty())
            continue;
        // The consistency check has refused a record without a key.
        const QChar key = RetrieveKeyFromRecord(record, pair.delimiter);
        if (!key.isNull())
            ++counts[QString(key)];
    }
    return counts;
}

void FillCumulativeTable(const TCountPair &pair, TCumulativeTable &table)
{
    table.InitialiseGrid();
    for (const TCumulativeRecord &record : pair.cumulative)
        table.AppendRow(record.key, QString::number(record.sum), QString(), QString());
}

// The skip key is compared exactly, the channels without regard to case: skip key "x" does not
// leave out "X", while channel "b" leaves out "B" too. A channel entry longer than one character
// matches nothing.
bool TCountingRules::Counts(const QString &key) const
{
    if (!skipChar.isNull() && key == QString(skipChar))
        return false;
    for (const QString &channel : isolatedChannels) {
        if (channel.size() == 1 && key.compare(channel, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

#pragma once
// A point count read from its two files for a report, without a run: both files found from
// either name, checked against each other as Re-open checks them, and the cumulative records
// and the itemised lines kept. A file that is missing, unreadable, not a point-counting file or
// that disagrees with the other is refused with one line saying which file and why. Nothing
// here ever writes to the files.

#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class CKLState;
class TCumulativeTable;

// What decides how a count's files are read and its categories counted.
struct TCountingRules
{
    qint32 headerLines = 2;
    // The delimiter the options give; each file's own is found from its first record.
    qint32 delimiterAscii = 44;
    // The skip key's category (a null character when there is none) and the isolated channels:
    // neither counts toward the total.
    QChar skipChar = QLatin1Char(' ');
    QStringList isolatedChannels;
    QString itemisedExtension = QStringLiteral("lg1");
    QString cumulativeExtension = QStringLiteral("lg2");

    // Whether a point logged with key counts toward the total: neither the skip key nor an
    // isolated channel (whatever its case).
    bool Counts(const QString &key) const;
};

// The rules of the logging options the program keeps (\Software\KorvelLite), read without
// creating or changing anything; the defaults where a value is missing.
TCountingRules StoredCountingRules();
// The rules of the program's own options.
TCountingRules CountingRulesOf(const CKLState &klState);

struct TCumulativeRecord
{
    QString key;
    qint32 sum = 0;
};

struct TCountPair
{
    QString itemisedFile;
    QString cumulativeFile;
    QString sample; // the itemised file's name without its extension
    QChar delimiter = QLatin1Char(',');
    qint32 headerLines = 2;
    QStringList itemisedLines; // the header lines included
    QVector<TCumulativeRecord> cumulative;

    int RecordCount() const { return int(itemisedLines.size()) - headerLines; }
};

enum class TPairFault { pfNone = 0, pfInconsistent = 1, pfUnreadable = 2 };

struct TPairProblem
{
    TPairFault fault = TPairFault::pfNone;
    QString file;       // the file at fault
    QString reason;     // one line, without the file's name
    QStringList errors; // every problem the consistency check found

    bool IsProblem() const { return fault != TPairFault::pfNone; }
    // "<file>: <reason>"
    QString Line() const;
};

// The itemised and cumulative files of a pair named by either of them (the other has the
// same stem and the other extension). False when the name is neither's.
bool PairFileNames(const QString &path, const TCountingRules &rules, QString &itemised,
                   QString &cumulative);
// Reads and checks the pair; the problem is empty when pair holds it.
TPairProblem ReadCountPair(const QString &path, const TCountingRules &rules, TCountPair &pair);
// The itemised files of a folder (those with the itemised extension, not its sub-folders),
// sorted by name with runs of digits compared as numbers ("S2" before "S10").
QStringList ItemisedFilesIn(const QString &folder, const TCountingRules &rules);

// The points of every key of the pair's itemised file, the record of what was counted: each
// record's key, the skip key and the isolated channels included.
QMap<QString, qint64> ItemisedKeyCounts(const TCountPair &pair);

// The run's cumulative table as the pair's records make it.
void FillCumulativeTable(const TCountPair &pair, TCumulativeTable &table);

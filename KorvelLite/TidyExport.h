#pragma once
// A point count's results as tables for R, Python or a spreadsheet: the summary (one row per
// category with its share and interval), the points (one row per logged point) and the
// project table (one row per count, one column per category). Column names are stable and
// documented in the manual; they never change with the language or the options. The texts
// are UTF-8: CSV with a header row, CR LF line ends and fields quoted where they need it,
// JSON, and a Markdown table for notes.

#include "CountStatistics.h"
#include "EnglandFinderGrid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class TCategoryNames;
class TSteppingStage;
struct TCountingRules;
struct TCountPair;

enum class TExportFormat { efCsv, efJson, efMarkdown };

// "csv", "json", "md".
bool ExportFormatFromName(const QString &name, TExportFormat &format);

// One cell: a text, a number (written as it stands, unquoted in JSON) or nothing (empty in
// CSV, null in JSON).
struct TTidyCell
{
    enum TKind { ckText, ckNumber, ckMissing };
    QString text;
    TKind kind = ckMissing;

    static TTidyCell Text(const QString &text) { return {text, ckText}; }
    static TTidyCell Number(const QString &text) { return {text, ckNumber}; }
    static TTidyCell Integer(qint64 value) { return {QString::number(value), ckNumber}; }
    static TTidyCell Fixed(double value, int decimals);
    static TTidyCell Missing() { return {QString(), ckMissing}; }
};

struct TTidyTable
{
    QStringList columns;
    QVector<QVector<TTidyCell>> rows;
};

QByteArray CsvText(const TTidyTable &table);
// An array of objects, one per row, each with the columns in order.
QByteArray JsonRecords(const TTidyTable &table);
QByteArray MarkdownTable(const TTidyTable &table);

// What turns a record's stage position into millimetres and England Finder references.
struct TStageGeometry
{
    double xIncrementInMicrons = 1.0;
    double yIncrementInMicrons = 1.0;
    bool englandFinderCalibrated = false;
    TEnglandFinderCalibration englandFinder;
};

// The stage's values the program keeps (\Software\KorvelShared), read without changing
// anything; the defaults where they are missing.
TStageGeometry StoredStageGeometry();
TStageGeometry StageGeometryOf(const TSteppingStage &stage);

// The summary of a pair by the counting rules (the statistics window's), with the interval
// method and confidence given.
TCountSummary SummariseCountPair(const TCountPair &pair, const TCountingRules &rules,
                                 TIntervalMethod method, double confidence);

// The summary's rows: key, name, role ("counted", "skip", "isolated"), count, share_percent,
// lower_percent, upper_percent, then interval, confidence and points_counted, the same in
// every row; the counted categories first, in the cumulative file's order.
TTidyTable SummaryRows(const TCountSummary &summary, const QString &sample,
                       const TCategoryNames &names);
// The summary as a format: CSV as the rows; JSON one object with the totals and the
// categories; Markdown the totals as lines and the categories as a table.
QByteArray SummaryText(const TCountSummary &summary, const QString &sample,
                       const TCategoryNames &names, TExportFormat format);

// One row per logged point: point, key_code, key, name, role, x_units, y_units, x_mm, y_mm,
// england_finder, comment.
TTidyTable PointRows(const TCountPair &pair, const TCountingRules &rules,
                     const TCategoryNames &names, const TStageGeometry &geometry);

// One row per count: sample, one column per counted category (its key; the counts, or the
// shares in percent), points_counted, skips, isolated. The categories are every count's,
// sorted by their key.
TTidyTable ProjectRows(const QVector<TCountSummary> &summaries, const QStringList &samples,
                       bool shares);

QByteArray TableText(const TTidyTable &table, TExportFormat format);

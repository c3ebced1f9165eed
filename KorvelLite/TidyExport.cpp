/*
 * Turns a point count into tables of typed cells and writes those tables as CSV, JSON or Markdown.
 * SummaryRows, PointRows and ProjectRows decide the kind of each cell, and the writers go by kind
 * and text alone, so a value that does not exist stays apart from a zero up to the output.
 * TableText writes a table as it stands, while SummaryText first lifts the columns that repeat in
 * every row out of the JSON and Markdown forms, by their position in SummaryRows. The stage
 * geometry, read from the registry or from a stage, serves PointRows for millimetres and England
 * Finder references.
 */
#include "TidyExport.h"

#include "CsvField.h"

#include "CategoryNames.h"
#include "CountPairReader.h"
#include "CumulativeTable.h"
#include "DelphiRules.h"
#include "ItemisedLog.h"
#include "ItemisedRecord.h"
#include "KORlibUtils.h"
#include "Registry.h"
#include "RegistryValues.h"
#include "SteppingStage.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace {

const char *const stageKey = "\\Software\\KorvelShared";

// The kind plays no part here: a missing cell carries an empty text, so it is passed on like an
// empty one.
QByteArray CsvField(const TTidyCell &cell)
{
    // The leading :: names the function of CsvField.h that takes the bare text, not this overload
    // for cells.
    return ::CsvField(cell.text);
}

// Builds a quoted JSON string. The quote, the backslash and everything below 0x20 must be escaped,
// or a comment holding a tab or a line end would make the whole document invalid.
QByteArray JsonString(const QString &text)
{
    QByteArray out = "\"";
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c.unicode() < 0x20)
                out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
            else
                out += QString(c).toUtf8();
        }
    }
    return out + '"';
}

// A number goes out without quotes just as its text stands, so whoever makes a ckNumber cell must
// give a text that is a valid JSON number, with a point as decimal separator.
QByteArray JsonValue(const TTidyCell &cell)
{
    switch (cell.kind) {
    case TTidyCell::ckNumber:
        return cell.text.toUtf8();
    case TTidyCell::ckText:
        return JsonString(cell.text);
    case TTidyCell::ckMissing:
        break;
    }
    return "null";
}

// The names set the width: a row shorter than names is filled up with null, and cells beyond the
// last name are left out.
QByteArray JsonObject(const QStringList &names, const QVector<TTidyCell> &cells,
                      const QByteArray &indent)
{
    QByteArray out = "{";
    for (int c = 0; c < names.size(); ++c) {
        out += (c ? ", " : "") + JsonString(names[c]) + ": " +
               JsonValue(cells.value(c, TTidyCell::Missing()));
    }
    Q_UNUSED(indent);
    return out + '}';
}

// A Markdown cell: the pipe and the backslash escaped, line ends as blanks.
QByteArray MarkdownCell(const TTidyCell &cell)
{
    QString text = cell.text;
    // The backslash has to be doubled before the pipe is escaped. The other way round, "a|b" would
    // first become "a\|b" and then "a\\|b", whose pipe is live again and splits the cell.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('|'), QLatin1String("\\|"));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A blank key would vanish from the rendered table.
    if (cell.kind == TTidyCell::ckText && !text.isEmpty() && text.trimmed().isEmpty())
        text = QStringLiteral("`") + text + QStringLiteral("`");
    return text.toUtf8();
}

// Translates a summary's reason into the role written to the tables: "skip" stays, and any other
// reason, such as "isolated channel", becomes "isolated".
QString Role(const QString &reason)
{
    return reason == QLatin1String("skip") ? QStringLiteral("skip") : QStringLiteral("isolated");
}

// Compares without regard to case, so channel "a" isolates key "A". Entries of the list that are
// empty or longer than one character match nothing.
bool IsIsolated(const QString &key, const QStringList &isolatedChannels)
{
    for (const QString &channel : isolatedChannels) {
        if (channel.size() == 1 && key.compare(channel, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Gives a logged point the role that SummaryRows takes from the summary's reasons, since a record
// carries only its key. The order counts: a key that is both the skip character and an isolated
// channel is a skip. The skip character is compared with its case, the channels without, and a
// null skip character means that no key is a skip.
QString CategoryRole(const QString &key, const TCountingRules &rules)
{
    if (!rules.skipChar.isNull() && key == QString(rules.skipChar))
        return QStringLiteral("skip");
    if (IsIsolated(key, rules.isolatedChannels))
        return QStringLiteral("isolated");
    return QStringLiteral("counted");
}

double StoredReal(const TRegistry &registry, const QString &name, double fallback)
{
    // Reals written under either decimal separator read alike.
    QString text = registry.ReadString(name).trimmed();
    // "12,5" and "12.5" both read as 12.5; a text that is no number gives the fallback.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    double value = 0;
    return Delphi::TryStrToFloat(text, value, QLatin1Char('.')) ? value : fallback;
}

TTidyCell Text(const QString &text)
{
    return TTidyCell::Text(text);
}

// Adds up the categories kept apart for one reason. The reason must be the summary's own wording
// ("isolated channel"), not the role "isolated", or the sum is 0.
qint64 ApartCount(const TCountSummary &summary, const QString &reason)
{
    qint64 count = 0;
    for (const TUncountedCategory &u : summary.apart) {
        if (u.reason == reason)
            count += u.count;
    }
    return count;
}

} // namespace

// The names are matched with their case, so "CSV" is refused. On false, format keeps the value it
// had.
bool ExportFormatFromName(const QString &name, TExportFormat &format)
{
    if (name == QLatin1String("csv"))
        format = TExportFormat::efCsv;
    else if (name == QLatin1String("json"))
        format = TExportFormat::efJson;
    else if (name == QLatin1String("md"))
        format = TExportFormat::efMarkdown;
    else
        return false;
    return true;
}

TTidyCell TTidyCell::Fixed(double value, int decimals)
{
    // No "-0.00" for a value that rounds to nothing.
    const double scale = std::pow(10.0, decimals);
    // With two decimals, -0.004 scales to -0.4 and rounds to zero, so it is written "0.00"; -0.006
    // rounds to -1 and stays "-0.01".
    if (std::round(value * scale) == 0.0)
        value = 0.0;
    return {QString::number(value, 'f', decimals), ckNumber};
}

// The header's length sets the width of every line, so short rows are filled with empty fields and
// the columns stay aligned. The last row ends in CR LF too.
QByteArray CsvText(const TTidyTable &table)
{
    QByteArray csv;
    for (int c = 0; c < table.columns.size(); ++c)
        csv += (c ? "," : "") + CsvField(Text(table.columns[c]));
    csv += "\r\n";
    for (const QVector<TTidyCell> &row : table.rows) {
        for (int c = 0; c < table.columns.size(); ++c)
            csv += (c ? "," : "") + CsvField(row.value(c, TTidyCell::Missing()));
        csv += "\r\n";
    }
    return csv;
}

// The comma follows each record except the last, as JSON allows none before the closing bracket;
// an empty table is written as an empty array on one line.
QByteArray JsonRecords(const TTidyTable &table)
{
    if (table.rows.isEmpty())
        return "[]\n";
    QByteArray json = "[\n";
    for (int r = 0; r < table.rows.size(); ++r)
        json += "  " + JsonObject(table.columns, table.rows[r], "  ") +
                (r + 1 < table.rows.size() ? ",\n" : "\n");
    return json + "]\n";
}

QByteArray MarkdownTable(const TTidyTable &table)
{
    // The header and the rule below it grow in the same loop, because Markdown takes the lines for
    // a table only when both have the same number of cells: two columns give "|---|---|".
    QByteArray md = "|";
    QByteArray rule = "|";
    for (const QString &column : table.columns) {
        md += ' ' + MarkdownCell(Text(column)) + " |";
        rule += "---|";
    }
    md += '\n' + rule + '\n';
    for (const QVector<TTidyCell> &row : table.rows) {
        md += '|';
        for (int c = 0; c < table.columns.size(); ++c)
            md += ' ' + MarkdownCell(row.value(c, TTidyCell::Missing())) + " |";
        md += '\n';
    }
    return md;
}

TStageGeometry StoredStageGeometry()
{
    TStageGeometry geometry;
    TRegistry registry;
    // False keeps the key from being created when it is absent; the geometry then returns with its
    // defaults, uncalibrated.
    if (!registry.OpenKey(QString::fromLatin1(stageKey), false))
        return geometry;
    geometry.xIncrementInMicrons = StoredReal(registry, QStringLiteral("Increment_X"), 1.0);
    geometry.yIncrementInMicrons = StoredReal(registry, QStringLiteral("Increment_Y"), 1.0);
    TEnglandFinderCalibration &grid = geometry.englandFinder;
    // The fallbacks 0 and 10 sit exactly on the limits tested below, which are strict, so a single
    // missing value is enough to leave the grid uncalibrated.
    grid.cornerX = ReadRegistryInteger(registry, QStringLiteral("EnglandFinderOrigin_Col"), 0);
    grid.cornerY = ReadRegistryInteger(registry, QStringLiteral("EnglandFinderOrigin_Row"), 0);
    grid.tenColumns =
        ReadRegistryInteger(registry, QStringLiteral("EnglandFinderCalibration_Col"), 10);
    grid.tenRows = ReadRegistryInteger(registry, QStringLiteral("EnglandFinderCalibration_Row"), 10);
    // As the stage judges its own values: a corner above 0 and ten squares wider than ten units.
    geometry.englandFinderCalibrated =
        grid.cornerX > 0 && grid.cornerY > 0 && grid.tenColumns > 10 && grid.tenRows > 10;
    return geometry;
}

// Here the stage is asked itself whether it is calibrated, where StoredStageGeometry has to repeat
// the test on the stored values.
TStageGeometry StageGeometryOf(const TSteppingStage &stage)
{
    TStageGeometry geometry;
    geometry.xIncrementInMicrons = stage.xIncrementInMicrons;
    geometry.yIncrementInMicrons = stage.yIncrementInMicrons;
    geometry.englandFinderCalibrated = TEnglandFinderCalibration::IsCalibrated(stage);
    geometry.englandFinder = TEnglandFinderCalibration::OfStage(stage);
    return geometry;
}

TCountSummary SummariseCountPair(const TCountPair &pair, const TCountingRules &rules,
                                 TIntervalMethod method, double confidence)
{
    // The pair is first turned into a cumulative table, so a finished count goes through the same
    // SummariseCount as any other table, with the default precision.
    TCumulativeTable table;
    FillCumulativeTable(pair, table);
    return SummariseCount(table, rules.skipChar, rules.isolatedChannels,
                          CountStatistics::defaultPrecisionPercent, method, confidence);
}

TTidyTable SummaryRows(const TCountSummary &summary, const QString &sample,
                       const TCategoryNames &names)
{
    TTidyTable table;
    // The order of these columns is relied on elsewhere: SummaryText cuts out columns 1 to 7 and
    // reads the confidence from column 9. Moving one means changing both, and the two row lists
    // below.
    table.columns = QStringList{QStringLiteral("sample"),        QStringLiteral("key"),
                                QStringLiteral("name"),          QStringLiteral("role"),
                                QStringLiteral("count"),         QStringLiteral("share_percent"),
                                QStringLiteral("lower_percent"), QStringLiteral("upper_percent"),
                                QStringLiteral("interval"),      QStringLiteral("confidence"),
                                QStringLiteral("points_counted")};
    const TTidyCell method = Text(CountIntervals::MethodName(summary.method));
    // The two-sigma method is written without a confidence, so its cell is missing instead of
    // showing a figure that does not apply.
    const TTidyCell confidence = summary.method == TIntervalMethod::imTwoSigma
                                     ? TTidyCell::Missing()
                                     : TTidyCell::Number(QString::number(summary.confidence));
    const TTidyCell total = TTidyCell::Integer(summary.total);
    for (const TCategoryEstimate &e : summary.counted) {
        // With no points counted there is no share, so the three percentages are missing and not
        // 0.00, which would read as a result.
        const bool any = summary.total > 0;
        table.rows.append({Text(sample), Text(e.key), Text(names.NameOf(e.key)),
                           Text(QStringLiteral("counted")), TTidyCell::Integer(e.count),
                           any ? TTidyCell::Fixed(e.share, 2) : TTidyCell::Missing(),
                           any ? TTidyCell::Fixed(e.interval.low, 2) : TTidyCell::Missing(),
                           any ? TTidyCell::Fixed(e.interval.high, 2) : TTidyCell::Missing(),
                           method, confidence, total});
    }
    // Skips and isolated channels keep their count but get no share or interval.
    for (const TUncountedCategory &u : summary.apart)
        table.rows.append({Text(sample), Text(u.key), Text(names.NameOf(u.key)),
                           Text(Role(u.reason)), TTidyCell::Integer(u.count), TTidyCell::Missing(),
                           TTidyCell::Missing(), TTidyCell::Missing(), method, confidence, total});
    return table;
}

QByteArray SummaryText(const TCountSummary &summary, const QString &sample,
                       const TCategoryNames &names, TExportFormat format)
{
    const TTidyTable rows = SummaryRows(summary, sample, names);
    if (format == TExportFormat::efCsv)
        return CsvText(rows);
    // The categories without the columns that are the same in every row.
    TTidyTable categories;
    // Columns 1 to 7 run from key to upper_percent. The sample (0) and the interval, confidence
    // and points_counted (8 to 10) are written once above the categories instead.
    categories.columns = rows.columns.mid(1, 7);
    for (const QVector<TTidyCell> &row : rows.rows)
        categories.rows.append(row.mid(1, 7));
    const qint64 skips = ApartCount(summary, QStringLiteral("skip"));
    const qint64 isolated = ApartCount(summary, QStringLiteral("isolated channel"));
    // Every row holds the same confidence, so the first one serves. A summary without categories
    // has no row to read it from, and the rule of SummaryRows is applied again.
    const TTidyCell confidence = rows.rows.isEmpty()
                                     ? (summary.method == TIntervalMethod::imTwoSigma
                                            ? TTidyCell::Missing()
                                            : TTidyCell::Number(QString::number(summary.confidence)))
                                     : rows.rows.first()[9];
    if (format == TExportFormat::efJson) {
        QByteArray json = "{\n";
        json += "  \"sample\": " + JsonString(sample) + ",\n";
        json += "  \"interval\": " + JsonString(CountIntervals::MethodName(summary.method)) + ",\n";
        json += "  \"confidence\": " + JsonValue(confidence) + ",\n";
        json += "  \"points_counted\": " + QByteArray::number(summary.total) + ",\n";
        json += "  \"skips\": " + QByteArray::number(skips) + ",\n";
        json += "  \"isolated\": " + QByteArray::number(isolated) + ",\n";
        json += "  \"categories\": [";
        for (int r = 0; r < categories.rows.size(); ++r)
            json += QByteArray(r ? "," : "") + "\n    " +
                    JsonObject(categories.columns, categories.rows[r], "    ");
        json += categories.rows.isEmpty() ? "]\n" : "\n  ]\n";
        return json + "}\n";
    }
    // The two blanks before the line end are Markdown's hard line break; without them these lines
    // would run together into one.
    QByteArray md = "Sample: " + MarkdownCell(Text(sample)) + "  \n";
    md += "Points counted: " + QByteArray::number(summary.total) + "; skips: " +
          QByteArray::number(skips) + "; isolated channels: " + QByteArray::number(isolated) +
          "  \n";
    md += "Interval: " + CountIntervals::MethodName(summary.method).toUtf8();
    if (confidence.kind != TTidyCell::ckMissing)
        md += ", confidence " + confidence.text.toUtf8();
    // The blank line closes the paragraph, so that the table after it is recognised as one.
    md += "\n\n";
    return md + MarkdownTable(categories);
}

// Walks the itemised lines in the order they were logged, starting behind the header. Skips and
// isolated points get their rows as well, told apart by role.
TTidyTable PointRows(const TCountPair &pair, const TCountingRules &rules,
                     const TCategoryNames &names, const TStageGeometry &geometry)
{
    TTidyTable table;
    table.columns = QStringList{QStringLiteral("point"),   QStringLiteral("key_code"),
                                QStringLiteral("key"),     QStringLiteral("name"),
                                QStringLiteral("role"),    QStringLiteral("x_units"),
                                QStringLiteral("y_units"), QStringLiteral("x_mm"),
                                QStringLiteral("y_mm"),    QStringLiteral("england_finder"),
                                QStringLiteral("comment")};
    qint64 point = 0;
    for (int i = pair.headerLines; i < pair.itemisedLines.size(); ++i) {
        TItemisedRecord record;
        if (!SplitItemisedRecord(pair.itemisedLines[i], pair.delimiter, record))
            continue; // a blank line: the check lets nothing else pass
        const QString reference = geometry.englandFinderCalibrated
                                      ? geometry.englandFinder.Reference(record.x, record.y)
                                      : QString();
        // The point number goes up only here, so lines passed over leave no gap in the numbering.
        // Units times microns per unit, divided by 1000, gives millimetres: 12345 units of 0.5
        // microns are 6.1725 mm.
        table.rows.append(
            {TTidyCell::Integer(++point), TTidyCell::Integer(record.code), Text(record.key),
             Text(names.NameOf(record.key)), Text(CategoryRole(record.key, rules)),
             TTidyCell::Integer(record.x), TTidyCell::Integer(record.y),
             TTidyCell::Fixed(record.x * geometry.xIncrementInMicrons / 1000.0, 4),
             TTidyCell::Fixed(record.y * geometry.yIncrementInMicrons / 1000.0, 4),
             reference.isEmpty() ? TTidyCell::Missing() : Text(reference),
             record.hasComment ? Text(record.comment) : TTidyCell::Missing()});
    }
    return table;
}

TTidyTable ProjectRows(const QVector<TCountSummary> &summaries, const QStringList &samples,
                       bool shares)
{
    // The columns are the union of the keys of all counts, gathered before any row is made so that
    // every row has the same width.
    QStringList keys;
    for (const TCountSummary &summary : summaries) {
        for (const TCategoryEstimate &e : summary.counted) {
            if (!keys.contains(e.key))
                keys << e.key;
        }
    }
    // Sorted by character code, so the columns do not depend on the order of the counts; capitals
    // come before small letters.
    std::sort(keys.begin(), keys.end());
    TTidyTable table;
    table.columns << QStringLiteral("sample") << keys << QStringLiteral("points_counted")
                  << QStringLiteral("skips") << QStringLiteral("isolated");
    for (int s = 0; s < summaries.size(); ++s) {
        const TCountSummary &summary = summaries[s];
        QMap<QString, qint64> counts;
        for (const TCategoryEstimate &e : summary.counted)
            counts[e.key] += e.count;
        // A count without a name in samples gets an empty text, so the row is kept.
        QVector<TTidyCell> row{Text(samples.value(s))};
        for (const QString &key : keys) {
            // A key this count never used gives 0, which is a true count, not a missing value. As
            // a share, 30 points of a total of 120 give 25.00; only a count with a total of 0 has
            // missing shares.
            const qint64 count = counts.value(key);
            if (!shares)
                row.append(TTidyCell::Integer(count));
            else if (summary.total > 0)
                row.append(TTidyCell::Fixed(100.0 * double(count) / double(summary.total), 2));
            else
                row.append(TTidyCell::Missing());
        }
        row.append(TTidyCell::Integer(summary.total));
        row.append(TTidyCell::Integer(ApartCount(summary, QStringLiteral("skip"))));
        row.append(TTidyCell::Integer(ApartCount(summary, QStringLiteral("isolated channel"))));
        table.rows.append(row);
    }
    return table;
}

// CSV leaves the switch and is written after it, so every path returns a text.
QByteArray TableText(const TTidyTable &table, TExportFormat format)
{
    switch (format) {
    case TExportFormat::efJson:
        return JsonRecords(table);
    case TExportFormat::efMarkdown:
        return MarkdownTable(table);
    case TExportFormat::efCsv:
        break;
    }
    return CsvText(table);
}

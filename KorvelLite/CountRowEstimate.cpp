/*
 * Measures how much each category's share varies between the rows of the pattern and sets the
 * result beside the summary's binomial interval. Estimate groups the records into rows by y, takes
 * each category's percentage in each row and derives a mean, a standard deviation and a Student
 * interval. RowEstimateRows turns these into an export table, with Explanation supplying the note.
 * It pairs estimates and categories by position, so it must be given the same summary as Estimate.
 */
#include "CountRowEstimate.h"

#include "CountIntervals.h"
#include "CountPairReader.h"
#include "ItemisedRecord.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

double TRowEstimate::WidthRatio() const
{
    // The half-width counts twice because the binomial width runs from end to end: 6 against 8
    // gives 1.5.
    return binomialWidth > 0 ? 2.0 * halfWidth / binomialWidth : 0.0;
}

namespace CountRowEstimate {

namespace {

// Each row's counted points per key, the rows from the top of the travel (the largest y) down.
QVector<QMap<QString, qint64>> RowCounts(const QVector<TItemisedRecord> &records,
                                         const TCountingRules &rules)
{
    // std::greater puts the largest y first. A row gets its entry with its first counted point, so
    // a row of skipped points is absent and the totals Estimate divides by are above zero.
    std::map<qint32, QMap<QString, qint64>, std::greater<qint32>> rows;
    for (const TItemisedRecord &record : records) {
        if (rules.Counts(record.key))
            ++rows[record.y][record.key];
    }
    QVector<QMap<QString, qint64>> ordered;
    for (const auto &row : rows)
        ordered.append(row.second);
    return ordered;
}

qint64 Total(const QMap<QString, qint64> &row)
{
    qint64 total = 0;
    for (qint64 n : row)
        total += n;
    return total;
}

} // namespace

TRowEstimates Estimate(const QVector<TItemisedRecord> &records, const TCountingRules &rules,
                       const TCountSummary &summary)
{
    TRowEstimates estimates;
    estimates.confidence = summary.confidence;
    const QVector<QMap<QString, qint64>> rows = RowCounts(records, rules);
    estimates.rows = int(rows.size());
    const double r = double(rows.size());
    // Confidence 0.95 asks for the quantile at 0.975 with r - 1 degrees of freedom; a single row
    // would leave none, hence the test.
    const double t = rows.size() >= 2
                         ? CountIntervals::StudentQuantile(1.0 - (1.0 - summary.confidence) / 2.0,
                                                           r - 1.0)
                         : 0.0;
    for (const TCategoryEstimate &category : summary.counted) {
        TRowEstimate e;
        e.key = category.key;
        e.binomialWidth = category.interval.high - category.interval.low;
        // value() gives 0 for a category the row lacks, and that 0 % belongs to the spread.
        for (const QMap<QString, qint64> &row : rows)
            e.rowShares.append(100.0 * double(row.value(category.key)) / double(Total(row)));
        if (rows.size() >= 2) {
            double sum = 0;
            for (double share : e.rowShares)
                sum += share;
            // Rows weigh the same whatever their size, so this can differ from the pooled share: 1
            // of 10 and 1 of 2 give 10 % and 50 %, mean 30 %, though 2 of 12 is 16.7 %.
            e.mean = sum / r;
            double squares = 0;
            for (double share : e.rowShares)
                squares += (share - e.mean) * (share - e.mean);
            // Shares of 10, 20 and 30 have mean 20 and squares 200, so sd is sqrt(200 / 2) = 10.
            e.sd = std::sqrt(squares / (r - 1.0));
            e.halfWidth = t * e.sd / std::sqrt(r);
            // The limits are cut to 0-100 % but halfWidth is not, so WidthRatio compares the uncut
            // width.
            e.low = std::max(0.0, e.mean - e.halfWidth);
            e.high = std::min(100.0, e.mean + e.halfWidth);
        } else if (rows.size() == 1) {
            e.mean = e.rowShares.first();
            e.low = e.high = e.mean;
        }
        estimates.categories.append(e);
    }
    return estimates;
}

QString Explanation(const TRowEstimate &estimate)
{
    // A ratio of 2 gets the first text, 0.5 the second (it is below 1 / 1.5 = 0.667) and 1 none. A
    // ratio of 0 has no binomial width to compare with, or no spread, and gets no note.
    const double ratio = estimate.WidthRatio();
    if (ratio > notableRatio)
        return QStringLiteral("the section is patchier than random points assume: count more "
                              "rows, or more sections");
    if (ratio > 0 && ratio < 1.0 / notableRatio)
        return QStringLiteral("the rows agree more closely than random points would: the "
                              "binomial interval is the cautious one");
    return QString();
}

QString TooFewRows(int rows)
{
    return QStringLiteral("2 rows are needed for the estimate by rows (this count has %1).")
        .arg(rows);
}

TTidyTable RowEstimateRows(const TRowEstimates &estimates, const TCountSummary &summary)
{
    TTidyTable table;
    table.columns = QStringList{
        QStringLiteral("key"),           QStringLiteral("rows"),
        QStringLiteral("share_percent"), QStringLiteral("row_mean_percent"),
        QStringLiteral("row_sd_percent"), QStringLiteral("row_lower_percent"),
        QStringLiteral("row_upper_percent"), QStringLiteral("binomial_lower_percent"),
        QStringLiteral("binomial_upper_percent"), QStringLiteral("width_ratio"),
        QStringLiteral("note")};
    for (int i = 0; i < estimates.categories.size() && i < summary.counted.size(); ++i) {
        const TRowEstimate &e = estimates.categories[i];
        const TCategoryEstimate &c = summary.counted[i];
        const bool estimate = estimates.IsEstimate();
        // Below two rows the figures by rows become missing cells, so a lone row's mean is not
        // exported as an estimate; the share and the binomial limits are still written.
        auto fixed = [estimate](double value, int decimals) {
            return estimate ? TTidyCell::Fixed(value, decimals) : TTidyCell::Missing();
        };
        const QString note = estimate ? Explanation(e) : QString();
        table.rows.append({TTidyCell::Text(e.key), TTidyCell::Integer(estimates.rows),
                           TTidyCell::Fixed(c.share, 2), fixed(e.mean, 2), fixed(e.sd, 2),
                           fixed(e.low, 2), fixed(e.high, 2), TTidyCell::Fixed(c.interval.low, 2),
                           TTidyCell::Fixed(c.interval.high, 2),
                           estimate && e.binomialWidth > 0 ? TTidyCell::Fixed(e.WidthRatio(), 2)
                                                           : TTidyCell::Missing(),
                           note.isEmpty() ? TTidyCell::Missing() : TTidyCell::Text(note)});
    }
    return table;
}

} // namespace CountRowEstimate

#pragma once
// How sure a count is when the section is patchy: the between-row (traverse) estimate of
// each share, as point counts by fields are treated (ASTM E562). The pattern's rows are the
// records' y positions; in each row a category's share is its part of the row's counted
// points; over the r rows those shares have a mean and a standard deviation s, and the
// interval is mean +/- t(r - 1) * s / sqrt(r), t Student's two-sided quantile. The binomial
// intervals assume every point independent of the others; when a mineral comes in patches
// the rows differ more than that, and this interval is the wider, honest one.

#include "TidyExport.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct TItemisedRecord;
struct TCountingRules;

struct TRowEstimate
{
    QString key;
    QVector<double> rowShares; // percent, one per row, from the top row down
    double mean = 0;           // percent
    double sd = 0;             // s over the rows, percent
    double halfWidth = 0;      // t * s / sqrt(r), percent
    double low = 0;            // mean -/+ halfWidth, kept within 0-100 %
    double high = 0;
    double binomialWidth = 0; // the summary's interval of the share, its width in percent
    // The row interval's width over the binomial's; 0 when the binomial's is 0.
    double WidthRatio() const;
};

struct TRowEstimates
{
    int rows = 0; // the rows holding at least one counted point
    double confidence = 0.95;
    QVector<TRowEstimate> categories; // in the summary's order
    // At least two rows: with one there is no spread to measure.
    bool IsEstimate() const { return rows >= 2; }
};

namespace CountRowEstimate {

// How far apart the two widths may be before the estimate explains itself.
constexpr double notableRatio = 1.5;

// The estimate for the summary's counted categories from the records (the skip key and the
// isolated channels by the rules are not counted, as in the summary).
TRowEstimates Estimate(const QVector<TItemisedRecord> &records, const TCountingRules &rules,
                       const TCountSummary &summary);
// The one line a category's estimate carries when the two widths differ by more than the
// notable ratio, else the empty text.
QString Explanation(const TRowEstimate &estimate);
// "2 rows are needed for the estimate by rows (this count has 1)."
QString TooFewRows(int rows);

// One row per counted category: key, rows, mean_percent, sd_percent, lower_percent,
// upper_percent, binomial_lower_percent, binomial_upper_percent, width_ratio, note.
TTidyTable RowEstimateRows(const TRowEstimates &estimates, const TCountSummary &summary);

} // namespace CountRowEstimate

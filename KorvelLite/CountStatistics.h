#pragma once
// How good a point count's estimate of each share is, and how many points it still needs.
// A share counted k times in n points is an estimate whose 95 % interval is the Wilson score
// interval (it stays inside 0-100 % for rare minerals and for shares of 0 or 100 %); beside it
// the classical counting-error figure 2 sigma = 2 * sqrt(p (100 - p) / n) of Van der Plas and
// Tobi (1965), which operators read off printed charts. The categories that do not count toward
// the total (the skip key, isolated channels) are kept apart, as the run's table keeps them.

#include "CountIntervals.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

class TCumulativeTable;

namespace CountStatistics {

// The normal quantile of a two-sided 95 % interval.
constexpr double z95 = 1.959963984540054;
// The precision an operator starts with: +/- 2 % absolute at 95 %.
constexpr double defaultPrecisionPercent = 2.0;
constexpr double minimumPrecisionPercent = 0.1;
constexpr double maximumPrecisionPercent = 25.0;

struct TInterval
{
    double low = 0;  // percent
    double high = 0; // percent
};

// The Wilson score interval of k in n, in percent; all of 0-100 % when n is 0.
TInterval WilsonInterval(qint64 k, qint64 n);
// Half the Wilson interval's width for a share p (0..1) in n points, in percent.
double WilsonHalfWidth(double p, qint64 n);
// The classical chart's 2 sigma of k in n, in percent; 0 when n is 0.
double ClassicalTwoSigma(qint64 k, qint64 n);
// The fewest points for which a share p (0..1) has a Wilson half-width within precision
// (percent).
qint64 PointsNeeded(double p, double precisionPercent);

// The precision kept in the registry (\Software\KorvelLite, value "Statistics_Precision", a
// percentage such as "2" or "1.5" with a full stop), or the default when it is missing or not a
// precision between the limits.
double StoredPrecision();
void StorePrecision(double precisionPercent);
// The interval the statistics window shows (value "Statistics_Interval", a method's name such
// as "clopper-pearson"), Wilson's when it is missing or unknown.
TIntervalMethod StoredIntervalMethod();
void StoreIntervalMethod(TIntervalMethod method);

} // namespace CountStatistics

struct TCategoryEstimate
{
    QString key;
    qint64 count = 0;
    double share = 0; // percent of the counted points
    CountStatistics::TInterval interval;
    double twoSigma = 0; // percent
    qint64 pointsNeeded = 0;
};

struct TUncountedCategory
{
    QString key;
    qint64 count = 0;
    QString reason; // "skip" or "isolated channel"
};

struct TCountSummary
{
    QVector<TCategoryEstimate> counted;
    QVector<TUncountedCategory> apart;
    qint64 total = 0; // the counted points
    // How each counted share's interval is taken.
    TIntervalMethod method = TIntervalMethod::imWilson;
    double confidence = CountIntervals::defaultConfidence;
    double precisionPercent = CountStatistics::defaultPrecisionPercent;
    // The points every counted share needs to be within the precision at the present shares
    // (the worst case, a share of 50 %, before anything is counted), and how many remain.
    qint64 pointsNeeded = 0;
    qint64 pointsRemaining = 0;
    bool PrecisionReached() const { return total > 0 && pointsRemaining == 0; }
};

// The summary of the table's rows: the skip key's row and the isolated channels (compared
// without regard to case) apart, every other row counted. The intervals are the method's at
// the confidence; the points needed are always the Wilson interval's at 95 %.
TCountSummary SummariseCount(const TCumulativeTable &table, QChar skipChar,
                             const QStringList &isolatedChannels, double precisionPercent,
                             TIntervalMethod method = TIntervalMethod::imWilson,
                             double confidence = CountIntervals::defaultConfidence);

// The summary as a spreadsheet reads it: UTF-8, a header row, one row per category (the counted
// ones, then those apart), numbers with a full stop, fields quoted where they need it.
QByteArray SummaryCsv(const TCountSummary &summary);

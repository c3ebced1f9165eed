/*
 * Turns a cumulative table into shares with intervals and the number of points still to count, and
 * keeps the chosen precision and interval method in the registry. SummariseCount goes over the
 * categories twice: first to set apart the skip key and isolated channels and add up the total,
 * then for the figures that need that total. PointsNeeded rests on the Wilson half-width,
 * whichever method gives the intervals. SummaryCsv writes the finished summary as text.
 */
#include "CountStatistics.h"

#include "CsvField.h"

#include "CumulativeTable.h"
#include "Registry.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CountStatistics {

namespace {
const char *const registryKey = "\\Software\\KorvelLite";
const char *const precisionValue = "Statistics_Precision";
const char *const intervalValue = "Statistics_Interval";
} // namespace

TInterval WilsonInterval(qint64 k, qint64 n)
{
    if (n <= 0)
        return {0.0, 100.0};
    const double p = double(k) / double(n);
    const double z2 = z95 * z95;
    const double denominator = 1.0 + z2 / double(n);
    const double centre = (p + z2 / (2.0 * double(n))) / denominator;
    // WilsonHalfWidth answers in percent while the arithmetic here is in fractions.
    const double half = WilsonHalfWidth(p, n) / 100.0;
    // At a share of 0 or 1 one end is exactly the share; rounding must not move it.
    const double low = k <= 0 ? 0.0 : std::max(0.0, centre - half);
    const double high = k >= n ? 1.0 : std::min(1.0, centre + half);
    return {100.0 * low, 100.0 * high};
}

// p is a fraction from 0 to 1. Without points the result is 50, half of the 0-100 % that
// WilsonInterval gives then.
double WilsonHalfWidth(double p, qint64 n)
{
    if (n <= 0)
        return 50.0;
    const double z2 = z95 * z95;
    const double nn = double(n);
    const double spread = std::sqrt(std::max(0.0, p * (1.0 - p)) / nn + z2 / (4.0 * nn * nn));
    return 100.0 * z95 * spread / (1.0 + z2 / nn);
}

double ClassicalTwoSigma(qint64 k, qint64 n)
{
    if (n <= 0)
        return 0.0;
    const double p = 100.0 * double(k) / double(n);
    // Worked in percent: 20 of 100 gives sqrt(20 * 80 / 100) = 4, so 8. At a share of 0 or 100 %
    // the result is 0, however few the points.
    return 2.0 * std::sqrt(std::max(0.0, p * (100.0 - p)) / double(n));
}

qint64 PointsNeeded(double p, double precisionPercent)
{
    // The half-width falls as n grows: the answer is the first n within the precision.
    qint64 below = 0; // not enough
    qint64 above = 1;
    // Doubles until the precision is met, then halves the gap, with below kept too small and above
    // large enough. If the answer is 6, above goes 1, 2, 4, 8 and below ends at 4; then 6 is
    // enough, 5 is not, and 6 is returned.
    while (WilsonHalfWidth(p, above) > precisionPercent) {
        below = above;
        // Stops before the doubling overflows; a precision of zero, which no half-width reaches,
        // ends here.
        if (above > std::numeric_limits<qint64>::max() / 2)
            return above;
        above *= 2;
    }
    while (above - below > 1) {
        const qint64 middle = below + (above - below) / 2;
        if (WilsonHalfWidth(p, middle) > precisionPercent)
            below = middle;
        else
            above = middle;
    }
    return above;
}

double StoredPrecision()
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(registryKey), false))
        return defaultPrecisionPercent;
    const QString text = registry.ReadString(QString::fromLatin1(precisionValue)).trimmed();
    // Accepts up to three digits and three decimals after a point; "2,5", "-1" and "1e1" give the
    // default, as does a number outside the limits.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3})?$"));
    if (!decimal.match(text).hasMatch())
        return defaultPrecisionPercent;
    const double value = text.toDouble();
    if (value < minimumPrecisionPercent || value > maximumPrecisionPercent)
        return defaultPrecisionPercent;
    return value;
}

void StorePrecision(double precisionPercent)
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(registryKey), true))
        return;
    registry.WriteString(QString::fromLatin1(precisionValue),
                         QString::number(precisionPercent, 'g', 6));
}

TIntervalMethod StoredIntervalMethod()
{
    // This stands when the key cannot be opened.
    TIntervalMethod method = TIntervalMethod::imWilson;
    TRegistry registry;
    if (registry.OpenKey(QString::fromLatin1(registryKey), false))
        CountIntervals::MethodFromName(
            registry.ReadString(QString::fromLatin1(intervalValue)).trimmed(), method);
    return method;
}

void StoreIntervalMethod(TIntervalMethod method)
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(registryKey), true))
        return;
    registry.WriteString(QString::fromLatin1(intervalValue), CountIntervals::MethodName(method));
}

} // namespace CountStatistics

namespace {

// Must agree with TCountingRules::Counts, or the estimate by rows would count other points than
// the summary.
bool IsIsolated(const QString &key, const QStringList &isolatedChannels)
{
    for (const QString &channel : isolatedChannels) {
        if (channel.size() == 1 && key.compare(channel, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

qint64 RowCount(const TCumulativeTable &table, int row)
{
    bool ok = false;
    const qint64 count = table.Cell(row, TCumulativeTable::colSum).trimmed().toLongLong(&ok);
    // Text that is no whole number, or a negative one, counts as 0, so it cannot lower the total.
    return ok && count > 0 ? count : 0;
}

} // namespace

TCountSummary SummariseCount(const TCumulativeTable &table, QChar skipChar,
                             const QStringList &isolatedChannels, double precisionPercent,
                             TIntervalMethod method, double confidence)
{
    using namespace CountStatistics;
    TCountSummary summary;
    summary.precisionPercent = precisionPercent;
    summary.method = method;
    summary.confidence = confidence;
    for (int row = 0; row < table.RowCount(); ++row) {
        const QString key = table.Cell(row, TCumulativeTable::colKey);
        const qint64 count = RowCount(table, row);
        // Tested first, so a key that is also an isolated channel is listed once, as skip.
        if (!skipChar.isNull() && key == QString(skipChar))
            summary.apart.append({key, count, QStringLiteral("skip")});
        else if (IsIsolated(key, isolatedChannels))
            summary.apart.append({key, count, QStringLiteral("isolated channel")});
        else {
            TCategoryEstimate estimate;
            estimate.key = key;
            estimate.count = count;
            summary.counted.append(estimate);
            summary.total += count;
        }
    }
    // With nothing counted the target is that of a share of one half, where the half-width is
    // largest; otherwise it starts at 0 and rises to the most demanding category below.
    summary.pointsNeeded = summary.total > 0 ? 0 : PointsNeeded(0.5, precisionPercent);
    for (TCategoryEstimate &estimate : summary.counted) {
        // Counts of 30 and 10 give 0.75 and 0.25; an empty count gives 0 instead of dividing by
        // zero.
        const double p = summary.total > 0 ? double(estimate.count) / double(summary.total) : 0;
        estimate.share = 100.0 * p;
        const TShareInterval interval =
            CountIntervals::ShareInterval(method, estimate.count, summary.total, confidence);
        estimate.interval = {interval.low, interval.high};
        estimate.twoSigma = ClassicalTwoSigma(estimate.count, summary.total);
        estimate.pointsNeeded = PointsNeeded(p, precisionPercent);
        if (summary.total > 0)
            summary.pointsNeeded = std::max(summary.pointsNeeded, estimate.pointsNeeded);
    }
    summary.pointsRemaining = std::max<qint64>(0, summary.pointsNeeded - summary.total);
    return summary;
}

namespace {

QByteArray Number(double value, int decimals)
{
    // QByteArray::number writes a decimal point in any locale, so a figure cannot split into two
    // comma-separated fields.
    return QByteArray::number(value, 'f', decimals);
}

} // namespace

QByteArray SummaryCsv(const TCountSummary &summary)
{
    QByteArray csv = "Category,Count,Counted,Share (%),95% low (%),95% high (%),2 sigma (%),"
                     "Points needed\r\n";
    for (const TCategoryEstimate &e : summary.counted) {
        csv += CsvField(e.key) + ',' + QByteArray::number(e.count) + ",yes," + Number(e.share, 2) +
               ',' + Number(e.interval.low, 2) + ',' + Number(e.interval.high, 2) + ',' +
               Number(e.twoSigma, 2) + ',' + QByteArray::number(e.pointsNeeded) + "\r\n";
    }
    // The five empty fields at the end keep these rows at the heading's eight columns.
    for (const TUncountedCategory &u : summary.apart)
        csv += CsvField(u.key) + ',' + QByteArray::number(u.count) + ",no (" +
               u.reason.toUtf8() + "),,,,,\r\n";
    return csv;
}

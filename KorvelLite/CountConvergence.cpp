/*
 * Replays a count's records in order and samples each category's running share and interval for a
 * plot. It passes over the records twice: first to learn how many will count, which fixes the
 * sampling stride, then to tally them and append one point per category at each sampled n.
 */
#include "CountConvergence.h"

#include "CountStatistics.h"
#include "ItemisedRecord.h"

#include <QHash>

#include <algorithm>

namespace CountConvergence {

TCountConvergence Follow(const QVector<TItemisedRecord> &records, const TCountSummary &summary)
{
    TCountConvergence convergence;
    QHash<QString, int> seriesOf;
    for (const TCategoryEstimate &category : summary.counted) {
        seriesOf.insert(category.key, int(convergence.series.size()));
        convergence.series.append({category.key, {}});
    }
    // Only the summary's categories are counted: the skip key and the isolated channels are
    // none of them.
    qint64 total = 0;
    for (const TItemisedRecord &record : records)
        total += seriesOf.contains(record.key) ? 1 : 0;
    // Rounding up keeps each series within mostPoints: 1201 points give a stride of 3, so 400
    // multiples of 3 plus the last point, 401 in all. The test below always admits n == total, so
    // every series ends on the final shares.
    const qint64 stride = std::max<qint64>(1, (total + mostPoints - 1) / mostPoints);
    QVector<qint64> counts(convergence.series.size(), 0);
    for (const TItemisedRecord &record : records) {
        const auto found = seriesOf.constFind(record.key);
        if (found == seriesOf.constEnd())
            continue;
        ++counts[*found];
        const qint64 n = ++convergence.counted;
        if (n % stride != 0 && n != total)
            continue;
        for (int s = 0; s < counts.size(); ++s) {
            const TShareInterval interval =
                CountIntervals::ShareInterval(summary.method, counts[s], n, summary.confidence);
            convergence.series[s].points.append(
                {n, 100.0 * double(counts[s]) / double(n), interval.low, interval.high});
        }
    }
    return convergence;
}

} // namespace CountConvergence

#include "RecountPlan.h"

#include "CountPairReader.h"
#include "ItemisedLog.h"

#include <QSet>
#include <algorithm>
#include <random>

namespace {

// A whole number from 0 to bound - 1 from the generator, the same with every standard library
// (std::uniform_int_distribution is not).
quint32 Below(std::mt19937 &generator, quint32 bound)
{
    return quint32((quint64(generator()) * bound) >> 32);
}

} // namespace

QVector<QPoint> PositionsOfCount(const TCountPair &pair)
{
    QVector<QPoint> positions;
    QSet<QPair<qint32, qint32>> seen;
    for (int n = pair.headerLines; n < pair.itemisedLines.size(); ++n) {
        qint32 x = 0;
        qint32 y = 0;
        if (!RetrieveCoordsFromRecord(pair.itemisedLines[n], pair.delimiter, x, y))
            continue;
        if (seen.contains(qMakePair(x, y)))
            continue;
        seen.insert(qMakePair(x, y));
        positions.append(QPoint(x, y));
    }
    return positions;
}

QVector<QPoint> ChooseRecountPositions(const QVector<QPoint> &positions, qint32 size,
                                       bool shuffled, quint32 seed)
{
    const qint32 count = qint32(positions.size());
    const qint32 wanted = size <= 0 || size > count ? count : size;
    QVector<qint32> order(count);
    for (qint32 i = 0; i < count; ++i)
        order[i] = i;
    std::mt19937 generator(seed);
    // The first `wanted` places of a partial Fisher-Yates shuffle: a uniform random subset in
    // a uniform random order.
    if (wanted < count || shuffled) {
        for (qint32 i = 0; i < wanted; ++i) {
            const qint32 j = i + qint32(Below(generator, quint32(count - i)));
            std::swap(order[i], order[j]);
        }
    }
    order.resize(wanted);
    if (!shuffled)
        std::sort(order.begin(), order.end());
    QVector<QPoint> chosen;
    chosen.reserve(wanted);
    for (const qint32 index : order)
        chosen.append(positions[index]);
    return chosen;
}

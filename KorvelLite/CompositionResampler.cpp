#include "CompositionResampler.h"

qint64 TCompositionResampler::Binomial(qint64 n, double p)
{
    if (n <= 0 || p <= 0.0)
        return 0;
    if (p >= 1.0)
        return n;
    std::binomial_distribution<long long> binomial(n, p);
    return qint64(binomial(engine));
}

// A multinomial draw as two binomials: the first pole out of all points, the second out of
// what the first left.
TTernaryCounts TCompositionResampler::Draw(const TTernaryCounts &counts)
{
    const qint64 n = counts[0] + counts[1] + counts[2];
    if (n <= 0)
        return {0, 0, 0};
    const qint64 first = Binomial(n, double(counts[0]) / double(n));
    const qint64 rest = counts[1] + counts[2];
    const qint64 second =
        rest > 0 ? Binomial(n - first, double(counts[1]) / double(rest)) : 0;
    return {first, second, n - first - second};
}

QVector<TTernaryCounts> TCompositionResampler::Draws(const TTernaryCounts &counts, int draws)
{
    QVector<TTernaryCounts> drawn;
    drawn.reserve(qMax(0, draws));
    for (int i = 0; i < draws; ++i)
        drawn.append(Draw(counts));
    return drawn;
}

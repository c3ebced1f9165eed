#pragma once
// Compositions the count could as well have given: the counted points are one multinomial
// sample of the section, so a redrawn count of the same size from the counted shares shows
// how far the true composition may lie from the counted one. Seeded, so that one count always
// gives the same figures.

#include <QVector>
#include <QtGlobal>
#include <array>
#include <random>

using TTernaryCounts = std::array<qint64, 3>;

class TCompositionResampler
{
public:
    static constexpr quint64 defaultSeed = 31415926535ULL;
    explicit TCompositionResampler(quint64 seed = defaultSeed) : engine(seed) {}

    // One count of as many points as counts holds, drawn with the shares of counts.
    TTernaryCounts Draw(const TTernaryCounts &counts);
    QVector<TTernaryCounts> Draws(const TTernaryCounts &counts, int draws);

private:
    qint64 Binomial(qint64 n, double p);

    std::mt19937_64 engine;
};

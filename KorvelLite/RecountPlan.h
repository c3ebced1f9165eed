#pragma once
// The positions a blind recount visits: the stage positions of the first count, each once in
// the order it was first logged, all of them or a random subset of a chosen size, in that
// order or shuffled. The choice depends only on the positions, the size and the seed, so the
// same seed gives the same recount on any machine.

#include <QPoint>
#include <QVector>

struct TCountPair;

// The distinct positions of the pair's records, in the order they were first logged.
QVector<QPoint> PositionsOfCount(const TCountPair &pair);

// size positions of positions (all of them when size is 0 or not smaller), chosen with seed;
// in the first count's order, or shuffled.
QVector<QPoint> ChooseRecountPositions(const QVector<QPoint> &positions, qint32 size,
                                       bool shuffled, quint32 seed);

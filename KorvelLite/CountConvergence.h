#pragma once
// How a count's shares settled as it went on: after each counted point (every few points in a long count), every category's share
// of the points counted so far and its interval (the summary's method and confidence). The
// convergence plot draws these; a share whose band has stopped narrowing much needs many more
// points for a little more precision.

#include "CountIntervals.h"

#include <QString>
#include <QVector>

struct TCountSummary;
struct TItemisedRecord;

struct TConvergencePoint
{
    qint64 counted = 0; // the points counted so far
    double share = 0; // percent
    double low = 0;
    double high = 0;
};

struct TConvergenceSeries
{
    QString key;
    QVector<TConvergencePoint> points; // in the order counted
};

struct TCountConvergence
{
    qint64 counted = 0;
    QVector<TConvergenceSeries> series; // in the summary's order
};

namespace CountConvergence {

// The most points a series keeps: a plot has no more pixels across, and an exact interval at
// every point of a long count would take seconds.
constexpr qint64 mostPoints = 500;

// Counts the summary's categories only: the skip key and the isolated channels are none of them.
TCountConvergence Follow(const QVector<TItemisedRecord> &records, const TCountSummary &summary);

} // namespace CountConvergence

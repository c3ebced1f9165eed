#pragma once
// The names of the fields of two classification diagrams, read from the counts of their three
// poles. The counts are compared as whole numbers (95 % of Q + F + R is 95 (Q + F + R) / 100),
// so a composition exactly on a boundary goes where the rules put it, with no rounding of
// shares: on a band of the top pole to the richer field of that pole (the quartz-richer one),
// on a ratio line to the field of the higher ratio (Folk: the feldspar-richer one; QAP: the
// plagioclase-richer one).

#include "ClassificationScheme.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace RockName {

// Folk (1980): q quartz, f feldspar, r rock fragments. Empty when all three are 0.
QString Folk(qint64 q, qint64 f, qint64 r);
// IUGS plutonic rocks, the QAP triangle: q quartz, a alkali feldspar, p plagioclase. Empty
// when all three are 0.
QString Qap(qint64 q, qint64 a, qint64 p);
// The rule's name of a composition of the three poles, in the triple's order; empty when the
// rule names nothing (nrNone) or nothing of the three was counted.
QString Name(TNamingRule rule, qint64 first, qint64 second, qint64 third);

// Every field name of the rule, in the order the diagram numbers them.
QStringList FieldNames(TNamingRule rule);

// Where the fields are split, as the diagram draws them: bands of the top pole's share and
// lines of a constant ratio of the two bottom poles.
struct TFieldLine
{
    // A line of constant top-pole share (0..1) from the left edge to the right edge, or a
    // line of constant ratio third / (second + third) from topShareFrom to topShareTo.
    enum TKind { flBand, flRatio } kind;
    double value;
    double topShareFrom = 0;
    double topShareTo = 0;
};
QVector<TFieldLine> FieldLines(TNamingRule rule);

// A point inside each field (shares of the three poles, summing to 1), where the diagram puts
// the field's number; the same order as FieldNames.
struct TFieldLabel
{
    double first, second, third;
};
QVector<TFieldLabel> FieldLabelPoints(TNamingRule rule);

} // namespace RockName

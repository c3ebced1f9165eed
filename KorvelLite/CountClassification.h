#pragma once
// A count's rock name: the points of each key added to the scheme's poles, the three poles of
// one diagram recalculated to 100 % with their 95 % intervals (Wilson, on the pole's count
// over the sum of the three), the name of the field the composition falls in, and how sure
// that name is: the share of resampled counts that fall in the same field.
//
// The one entry point, ClassifyCount, takes what any reader of a count gives (the points of
// each key) so that the statistics window, the diagram window and the command line classify
// alike; the Csv and Json functions write its results as rows.

#include "ClassificationScheme.h"
#include "CompositionResampler.h"
#include "CountPairReader.h"
#include "CountStatistics.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>
#include <array>

// The points of each key of a count, by the key's character.
using TKeyCounts = QMap<QString, qint64>;

// The keys a count classifies with are those the statistics window counts: the skip key and
// the isolated channels are no part of the rock.
TKeyCounts CountedKeys(const TCountSummary &summary);
// The counted keys of a pair read by the pair reader, from its itemised file, by rules.
TKeyCounts CountedKeysOfPair(const TCountPair &pair, const TCountingRules &rules);

struct TPoleShare
{
    QString pole;
    qint64 count = 0;
    double share = 0; // percent of the three
    CountStatistics::TInterval interval;
};

struct TLeftOutKey
{
    QString key;
    QString mineral; // empty for a key the scheme does not know
    qint64 count = 0;
    QString reason; // "in no pole", "in no pole of QFL", "not in the scheme"
};

struct TNameProbability
{
    QString name;
    double probability = 0; // 0..1
};

struct TResampling
{
    int draws = 2000;
    quint64 seed = TCompositionResampler::defaultSeed;
};

struct TClassification
{
    QString diagram; // the triple's name
    TNamingRule rule = TNamingRule::nrNone;
    // The points of every pole of the scheme, in the scheme's order.
    QVector<QPair<QString, qint64>> poleCounts;
    std::array<TPoleShare, 3> shares;
    qint64 pointsCounted = 0; // every key of the count
    qint64 pointsEntered = 0; // the points of the three poles
    QVector<TLeftOutKey> leftOut;
    // When the three poles hold no point: why there are no shares and no name.
    QString refusal;
    // The name of the counted composition (empty for a diagram without names), and the fields
    // of the resampled counts, the most frequent first.
    QString name;
    QVector<TNameProbability> names;
    // The resampled compositions, as counts of the three poles.
    QVector<TTernaryCounts> resampled;

    bool HasShares() const { return pointsEntered > 0; }
    // The share of resampled counts named as the count is (0..1); 0 without a name.
    double NameProbability() const;
    // The most frequent other field, if any resampled count fell in one.
    const TNameProbability *RunnerUp() const;
    // "subarkose (83 %; else sublitharenite 15 %)"; "quartzarenite (100 %)" when every
    // resampled count is named alike; empty without a name.
    QString NameWithProbability() const;
};

// Classifies a count for the scheme's triple tripleIndex (which must be one of the scheme's).
TClassification ClassifyCount(const TKeyCounts &counts, const TClassificationScheme &scheme,
                              int tripleIndex, const TResampling &resampling = TResampling());
// Every triple of the scheme, in its order.
QVector<TClassification> ClassifyCountForAllTriples(const TKeyCounts &counts,
                                                    const TClassificationScheme &scheme,
                                                    const TResampling &resampling = TResampling());

// A probability as the name shows it: whole percent, "< 1" and "> 99" at the ends.
QString ProbabilityPercentText(double probability);

// Rows for a spreadsheet: UTF-8, fields quoted where they need it, numbers with a full stop,
// lines ended by CR LF. The header names the columns; each row is one count on one diagram.
QByteArray ClassificationCsvHeader();
QByteArray ClassificationCsvRow(const QString &sample, const TClassification &result);
// One count on one diagram as a JSON object (sample, diagram, poles, shares with intervals,
// points, name, probability, the other fields, the keys left out, and refusal when refused).
QJsonObject ClassificationJson(const QString &sample, const TClassification &result);

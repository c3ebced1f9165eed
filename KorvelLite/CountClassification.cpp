/*
 * Reduces the points counted for each key to the shares of three poles, names the rock from them
 * and estimates by resampling how firmly the name holds. ClassifyCount fills one TClassification
 * in steps that build on each other: pole sums, keys left out, shares, then the name and its
 * probabilities. A count without a point in the three poles gets a refusal in place of a name. The
 * CSV and JSON functions only read the finished result, while CountedKeys and CountedKeysOfPair
 * prepare the counts that go in.
 */
#include "CountClassification.h"

#include "CsvField.h"

#include "CumulativeTable.h"
#include "RockName.h"

#include <QHash>
#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

// A key can belong to several poles and is then added in full to each: 30 points of a key in two
// poles add 30 to both. The pole counts may therefore sum to more than the points counted.
void AddPoleCounts(const TKeyCounts &counts, const TClassificationScheme &scheme,
                   TClassification &result)
{
    // All poles of the scheme are entered at zero first, since the loop below adds only to entries
    // that exist; a pole without points still appears in the exports.
    for (const QString &pole : scheme.Poles())
        result.poleCounts.append({pole, 0});
    for (auto k = counts.cbegin(); k != counts.cend(); ++k) {
        const TKeyAssignment *assignment = scheme.AssignmentOf(k.key());
        // A key unknown to the scheme adds to no pole; ListLeftOut reports it.
        if (!assignment)
            continue;
        for (auto &pole : result.poleCounts) {
            if (assignment->poles.contains(pole.first))
                pole.second += k.value();
        }
    }
}

// Gives 0 for a pole that is not in the list, which also covers the empty name that Recalculate
// passes when a triple has fewer than three poles.
qint64 PoleCount(const TClassification &result, const QString &pole)
{
    for (const auto &p : result.poleCounts) {
        if (p.first == pole)
            return p.second;
    }
    return 0;
}

// Accounts for the points that do not enter the diagram. The reasons are tested from the widest to
// the narrowest, not in the scheme, in no pole, in no pole of this triple, and a key is listed
// once with the first that applies.
void ListLeftOut(const TKeyCounts &counts, const TClassificationScheme &scheme,
                 const TPoleTriple &triple, TClassification &result)
{
    for (auto k = counts.cbegin(); k != counts.cend(); ++k) {
        if (k.value() <= 0)
            continue;
        const TKeyAssignment *assignment = scheme.AssignmentOf(k.key());
        if (!assignment) {
            result.leftOut.append({k.key(), QString(), k.value(), QStringLiteral("not in the scheme")});
            continue;
        }
        if (assignment->poles.isEmpty()) {
            result.leftOut.append(
                {k.key(), assignment->mineral, k.value(), QStringLiteral("in no pole")});
            continue;
        }
        // One pole shared with the triple is enough for the key to have entered.
        const bool inTriple = std::any_of(triple.poles.begin(), triple.poles.end(),
                                          [&](const QString &p) { return assignment->poles.contains(p); });
        if (!inTriple)
            result.leftOut.append({k.key(), assignment->mineral, k.value(),
                                   QStringLiteral("in no pole of ") + triple.name});
    }
}

// Needs the pole counts from AddPoleCounts. The total must be complete before a share can be
// taken, hence two loops: counts of 20, 15 and 5 give 40 points entered and then shares of 50,
// 37.5 and 12.5 percent.
void Recalculate(TClassification &result, const TPoleTriple &triple)
{
    for (int i = 0; i < 3; ++i) {
        result.shares[size_t(i)].pole = triple.poles.value(i);
        result.shares[size_t(i)].count = PoleCount(result, triple.poles.value(i));
        result.pointsEntered += result.shares[size_t(i)].count;
    }
    for (TPoleShare &share : result.shares) {
        // With no points entered the shares are set to 0 instead of dividing by zero.
        share.share = result.pointsEntered > 0
                          ? 100.0 * double(share.count) / double(result.pointsEntered)
                          : 0.0;
        // The interval rests on the points entered, the same base as the share, and not on all
        // points counted.
        share.interval = CountStatistics::WilsonInterval(share.count, result.pointsEntered);
    }
}

// Names the count itself, then each resampled count by the same rule; the part of the draws that
// fall in a field is its probability. If 870 of 1000 draws get one name, that name has 0.87.
void NameAndResample(TClassification &result, const TResampling &resampling)
{
    const TTernaryCounts counted{result.shares[0].count, result.shares[1].count,
                                 result.shares[2].count};
    // A new resampler starts from the seed on each call, so the triples of a scheme do not share
    // one running generator.
    TCompositionResampler resampler(resampling.seed);
    result.resampled = resampler.Draws(counted, resampling.draws);
    result.name = RockName::Name(result.rule, counted[0], counted[1], counted[2]);
    // Without a name there is nothing to give a probability to, and without draws the division
    // below would be by zero; names then stays empty.
    if (result.name.isEmpty() || result.resampled.isEmpty())
        return;
    QHash<QString, int> tally;
    // A QHash has no dependable order, so the names are also listed as they are first met, which
    // keeps the order of ties repeatable for the same draws.
    QStringList order;
    for (const TTernaryCounts &drawn : result.resampled) {
        const QString name = RockName::Name(result.rule, drawn[0], drawn[1], drawn[2]);
        if (!tally.contains(name))
            order << name;
        ++tally[name];
    }
    for (const QString &name : order)
        result.names.append({name, double(tally[name]) / double(result.resampled.size())});
    // The most frequent first; ties in the order the fields were first met.
    std::stable_sort(result.names.begin(), result.names.end(),
                     [](const TNameProbability &a, const TNameProbability &b) {
                         return a.probability > b.probability;
                     });
}

} // namespace

TClassification ClassifyCount(const TKeyCounts &counts, const TClassificationScheme &scheme,
                              int tripleIndex, const TResampling &resampling)
{
    TClassification result;
    // An index outside the scheme returns a result with nothing filled in, not even a refusal.
    if (tripleIndex < 0 || tripleIndex >= scheme.triples.size())
        return result;
    const TPoleTriple &triple = scheme.triples[tripleIndex];
    result.diagram = triple.name;
    result.rule = triple.rule;
    // Counts the points of all keys, including those later left out; a negative count is taken as
    // 0.
    for (auto k = counts.cbegin(); k != counts.cend(); ++k)
        result.pointsCounted += std::max<qint64>(0, k.value());
    AddPoleCounts(counts, scheme, result);
    ListLeftOut(counts, scheme, triple, result);
    Recalculate(result, triple);
    // The pole counts and the keys left out are already in the result, so a refused count still
    // shows where its points went.
    if (!result.HasShares()) {
        result.refusal = QStringLiteral("No point of the count is %1, %2 or %3: it cannot be "
                                        "recalculated to %4 or named.")
                             .arg(triple.poles.value(0), triple.poles.value(1),
                                  triple.poles.value(2), triple.name);
        return result;
    }
    NameAndResample(result, resampling);
    return result;
}

// Refused triples are kept in the list, so result i belongs to scheme.triples[i].
QVector<TClassification> ClassifyCountForAllTriples(const TKeyCounts &counts,
                                                    const TClassificationScheme &scheme,
                                                    const TResampling &resampling)
{
    QVector<TClassification> results;
    for (int i = 0; i < scheme.triples.size(); ++i)
        results.append(ClassifyCount(counts, scheme, i, resampling));
    return results;
}

// The probability of the count's own name, which need not be the most frequent among the draws; 0
// when no draw got that name or none was made.
double TClassification::NameProbability() const
{
    for (const TNameProbability &n : names) {
        if (n.name == name)
            return n.probability;
    }
    return 0.0;
}

// names is sorted by falling probability, so the first entry with another name is the strongest
// rival. It can be ahead of the name itself: with A at 0.48, B at 0.45 and the count named B, it
// is A. The pointer refers into names and holds only while that list is unchanged; null means that
// no draw gave another name.
const TNameProbability *TClassification::RunnerUp() const
{
    for (const TNameProbability &n : names) {
        if (n.name != name)
            return &n;
    }
    return nullptr;
}

// Keeps rounding from claiming certainty: 0.004 gives "< 1" and not "0", 0.997 gives "> 99" and
// not "100". An exact 0 or 1 is written as "0" or "100", and 0.87 as "87".
QString ProbabilityPercentText(double probability)
{
    const double percent = 100.0 * probability;
    if (percent > 0.0 && percent < 0.5)
        return QStringLiteral("< 1");
    if (percent < 100.0 && percent >= 99.5)
        return QStringLiteral("> 99");
    return QString::number(qRound(percent));
}

// For example "A (87 %; else B 9 %)", or "A (100 %)" when there is no other name; empty for a
// count without a name.
QString TClassification::NameWithProbability() const
{
    if (name.isEmpty())
        return QString();
    QString text = name + QStringLiteral(" (") + ProbabilityPercentText(NameProbability()) +
                   QStringLiteral(" %");
    if (const TNameProbability *other = RunnerUp())
        text += QStringLiteral("; else ") + other->name + QLatin1Char(' ') +
                ProbabilityPercentText(other->probability) + QStringLiteral(" %");
    return text + QLatin1Char(')');
}

namespace {

// Writes a decimal point whatever the system's locale, so a number cannot bring a comma into the
// CSV.
QByteArray Fixed(double value, int decimals = 2)
{
    return QByteArray::number(value, 'f', decimals);
}

QString PoleCountsText(const TClassification &result)
{
    QStringList parts;
    for (const auto &pole : result.poleCounts)
        parts << pole.first + QLatin1Char(' ') + QString::number(pole.second);
    return parts.join(QStringLiteral("; "));
}

// The keys in one cell, such as "X 3 (not in the scheme); Y 2 (in no pole)".
QString LeftOutText(const TClassification &result)
{
    QStringList parts;
    for (const TLeftOutKey &k : result.leftOut)
        parts << QStringLiteral("%1 %2 (%3)").arg(k.key).arg(k.count).arg(k.reason);
    return parts.join(QStringLiteral("; "));
}

// Limits the decimals of a JSON figure while leaving it a number: 12.3456 at two decimals becomes
// 1235 / 100 = 12.35.
double Rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

// Makes 26 columns: five for the sample, five for each of the three poles and six for the name and
// remarks. ClassificationCsvRow must write the same number in the same order.
QByteArray ClassificationCsvHeader()
{
    QByteArray header = "Sample,Diagram,Points counted,Points entered,Pole counts";
    for (int i = 1; i <= 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        header += ",Pole " + n + ",Count " + n + ",Share " + n + " (%),95% low " + n +
                  " (%),95% high " + n + " (%)";
    }
    return header + ",Name,Probability (%),Else,Else probability (%),Left out,Refused\r\n";
}

QByteArray ClassificationCsvRow(const QString &sample, const TClassification &result)
{
    QByteArray row = CsvField(sample) + ',' + CsvField(result.diagram) + ',' +
                     QByteArray::number(result.pointsCounted) + ',' +
                     QByteArray::number(result.pointsEntered) + ',' +
                     CsvField(PoleCountsText(result));
    for (const TPoleShare &s : result.shares) {
        row += ',' + CsvField(s.pole) + ',' + QByteArray::number(s.count);
        // Without shares three empty cells are written, so that the columns after them stay in
        // place and a share that does not exist is not read as 0.
        if (result.HasShares())
            row += ',' + Fixed(s.share) + ',' + Fixed(s.interval.low) + ',' + Fixed(s.interval.high);
        else
            row += ",,,";
    }
    const TNameProbability *other = result.RunnerUp();
    // A missing name or rival leaves its probability empty rather than 0.0. The figures are
    // percentages here, whereas the JSON has fractions.
    row += ',' + CsvField(result.name) + ',' +
           (result.name.isEmpty() ? QByteArray() : Fixed(100.0 * result.NameProbability(), 1)) +
           ',' + CsvField(other ? other->name : QString()) + ',' +
           (other ? Fixed(100.0 * other->probability, 1) : QByteArray()) + ',' +
           CsvField(LeftOutText(result)) + ',' + CsvField(result.refusal);
    return row + "\r\n";
}

QJsonObject ClassificationJson(const QString &sample, const TClassification &result)
{
    // A QJsonObject sorts its keys, so the poles lose the scheme's order here; the shares go into
    // an array, which keeps the order of the triple. Counts are stored as double, which is exact
    // up to 2^53.
    QJsonObject poles;
    for (const auto &pole : result.poleCounts)
        poles.insert(pole.first, double(pole.second));
    QJsonArray shares;
    for (const TPoleShare &s : result.shares) {
        QJsonObject share{{"pole", s.pole}, {"count", double(s.count)}};
        // Where the CSV leaves cells empty, the JSON leaves the members out, so a reader must test
        // whether they are present.
        if (result.HasShares()) {
            share.insert(QStringLiteral("share"), Rounded(s.share, 2));
            share.insert(QStringLiteral("low"), Rounded(s.interval.low, 2));
            share.insert(QStringLiteral("high"), Rounded(s.interval.high, 2));
        }
        shares.append(share);
    }
    QJsonArray names;
    for (const TNameProbability &n : result.names)
        names.append(QJsonObject{{"name", n.name}, {"probability", Rounded(n.probability, 4)}});
    QJsonArray leftOut;
    for (const TLeftOutKey &k : result.leftOut)
        leftOut.append(QJsonObject{{"key", k.key},
                                   {"mineral", k.mineral},
                                   {"count", double(k.count)},
                                   {"reason", k.reason}});
    QJsonObject object{{"sample", sample},
                       {"diagram", result.diagram},
                       {"pointsCounted", double(result.pointsCounted)},
                       {"pointsEntered", double(result.pointsEntered)},
                       {"poles", poles},
                       {"shares", shares},
                       {"leftOut", leftOut}};
    // The name, its probability, the label and the fields come together or not at all.
    if (!result.name.isEmpty()) {
        object.insert(QStringLiteral("name"), result.name);
        object.insert(QStringLiteral("probability"), Rounded(result.NameProbability(), 4));
        object.insert(QStringLiteral("label"), result.NameWithProbability());
        object.insert(QStringLiteral("fields"), names);
    }
    if (!result.refusal.isEmpty())
        object.insert(QStringLiteral("refusal"), result.refusal);
    return object;
}

// Takes only the categories the summary lists as counted. Counts are added, so two entries with
// the same key are joined and not overwritten.
TKeyCounts CountedKeys(const TCountSummary &summary)
{
    TKeyCounts counts;
    for (const TCategoryEstimate &e : summary.counted)
        counts[e.key] += e.count;
    return counts;
}

TKeyCounts CountedKeysOfPair(const TCountPair &pair, const TCountingRules &rules)
{
    // Set out as the statistics window's table so that one rule decides what is counted.
    TCumulativeTable table;
    table.InitialiseGrid();
    const QMap<QString, qint64> all = ItemisedKeyCounts(pair);
    // Only the key and its count are filled in; the other two columns stay empty.
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        table.AppendRow(it.key(), QString::number(it.value()), QString(), QString());
    // The skip key and the isolated channels decide what is counted. The precision is the default
    // one, and CountedKeys reads nothing but keys and counts from the summary.
    return CountedKeys(SummariseCount(table, rules.skipChar, rules.isolatedChannels,
                                      CountStatistics::defaultPrecisionPercent));
}

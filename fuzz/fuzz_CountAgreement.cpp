// Two itemised files of any content compared, and one estimated by rows: the records are read
// without a fault, and what comes out is within its bounds (the points compared no more than
// those matched, the matrix holding them all, kappa within -1..1, every share and interval
// within 0-100 %).

#include "CountAgreement.h"
#include "CountConvergence.h"
#include "CountPairReader.h"
#include "CountRowEstimate.h"
#include "FuzzSupport.h"
#include "ItemisedRecord.h"

#include <QMap>
#include <QStringList>

#include <cmath>

namespace {

// Latin-1 gives every byte a character, so no input is refused before the record reader sees it.
QStringList Lines(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes).split(QLatin1Char('\n'));
}

// The 1e-9 slack absorbs rounding at the bounds; NaN fails both comparisons and so counts as
// outside.
bool Within(double value, double low, double high)
{
    return value >= low - 1e-9 && value <= high + 1e-9;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PrepareFuzzRun();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // The first form feed parts the two files and belongs to neither: "ab", form feed, "c" gives
    // "ab" and "c". Without one, the whole input is compared with itself.
    const int split = bytes.indexOf('\f');
    const QByteArray firstBytes = split < 0 ? bytes : bytes.left(split);
    const QByteArray secondBytes = split < 0 ? bytes : bytes.mid(split + 1);
    const QChar d = QLatin1Char(',');
    const QVector<TItemisedRecord> first = ItemisedRecords(Lines(firstBytes), 0, d);
    const QVector<TItemisedRecord> second = ItemisedRecords(Lines(secondBytes), 0, d);
    TCountingRules rules;
    rules.isolatedChannels = QStringList{QStringLiteral("V")};

    TCountAgreement agreement;
    QString refusal;
    if (CountAgreement::OfRecords(first, second, rules, "a.lg1", "b.lg1", agreement, refusal)) {
        FUZZ_CHECK(agreement.compared > 0 && agreement.compared <= agreement.sharedPositions &&
                       agreement.sharedPositions <= std::min(first.size(), second.size()),
                   QString::number(agreement.compared));
        // Every compared point belongs in exactly one cell, so the cells must add up to the number
        // compared.
        qint64 sum = 0;
        for (const QVector<qint64> &row : agreement.matrix)
            for (qint64 n : row)
                sum += n;
        FUZZ_CHECK(sum == agreement.compared, QString::number(sum));
        // NaN is let through first, because Within would reject it.
        FUZZ_CHECK(std::isnan(agreement.kappa) ||
                       (Within(agreement.kappa, -1, 1) && agreement.kappaLow <= agreement.kappaHigh),
                   QString::number(agreement.kappa));
        // A difference of two percentages has a sign, so its range runs from -100 to 100.
        for (const TAgreementCategory &c : agreement.perCategory)
            FUZZ_CHECK(Within(c.differenceLow, -100, 100) && Within(c.differenceHigh, -100, 100),
                       c.key);
        // The text is discarded; the call is there to run the exporter on whatever agreement came
        // out.
        CountAgreement::AgreementText(agreement, TExportFormat::efJson);
    } else {
        FUZZ_CHECK(!refusal.isEmpty(), QStringLiteral("a refusal without a reason"));
    }

    // The first file by rows, against a summary of its own keys.
    TCountSummary summary;
    QMap<QString, qint64> counts;
    // Blank and V records stay out of the summary, V being the isolated channel set in rules. Keys
    // Q, Q, V, blank, F give F 1 and Q 2, with a total of 3.
    for (const TItemisedRecord &record : first)
        if (record.key != QLatin1String(" ") && record.key != QLatin1String("V"))
            ++counts[record.key];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        summary.total += it.value();
        summary.counted.append({it.key(), it.value(), 0, {0, 100}, 0, 0});
    }
    const TRowEstimates rows = CountRowEstimate::Estimate(first, rules, summary);
    for (const TRowEstimate &e : rows.categories)
        FUZZ_CHECK(Within(e.low, 0, 100) && Within(e.high, 0, 100) && e.low <= e.high + 1e-9,
                   e.key);
    const TCountConvergence convergence = CountConvergence::Follow(first, summary);
    // Follow gets the same records, so the points it counts must come to the summary's total, 3 in
    // the example above.
    FUZZ_CHECK(convergence.counted == summary.total, QString::number(convergence.counted));
    return 0;
}

/*
 * Pairs the records of two counts by position, tallies the paired keys in a square matrix, with
 * the first count down the rows and the second along the columns, and derives Cohen's kappa, the
 * agreement per category and the pairs confused most. OfPairs reads the records and hands them to
 * OfRecords, which matches them and passes the matrix to OfMatrix for measuring; OfMatrix also
 * takes a ready matrix. The results travel in one TCountAgreement, which the remaining functions
 * turn into table rows, CSV, JSON or a sentence. A measure that is undefined is carried as NaN and
 * written as missing.
 */
#include "CountAgreement.h"

#include "CountIntervals.h"
#include "CountPairReader.h"
#include "ItemisedRecord.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QPair>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CountAgreement {

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Needs at least one compared point, since every share is divided by n; OfMatrix returns before
// this call otherwise. Example: the rows 40, 10 and 5, 45 give row shares 0.5 and 0.5, column
// shares 0.45 and 0.55, observed 0.85, expected 0.5 and so kappa 0.35 / 0.5 = 0.7.
void MeasureKappa(TCountAgreement &a)
{
    const int k = int(a.categories.size());
    const double n = double(a.compared);
    QVector<double> rows(k, 0.0), columns(k, 0.0);
    double diagonal = 0;
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            rows[i] += double(a.matrix[i][j]) / n;
            columns[j] += double(a.matrix[i][j]) / n;
        }
        diagonal += double(a.matrix[i][i]) / n;
    }
    a.observed = diagonal;
    a.expected = 0;
    for (int i = 0; i < k; ++i)
        a.expected += rows[i] * columns[i];
    // Expected agreement reaches 1 when both counts put every point in one and the same category.
    // The divisor 1 - expected would then be zero; the tolerance catches sums that rounding leaves
    // just short of 1.
    if (a.expected >= 1.0 - 1e-12) {
        a.kappa = a.kappaSe = a.kappaLow = a.kappaHigh = notANumber;
        return;
    }
    const double kappa = (a.observed - a.expected) / (1.0 - a.expected);
    double onDiagonal = 0;
    double offDiagonal = 0;
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            // The indices are crossed in the off-diagonal term: the cell in row i and column j is
            // weighted with the column share of i and the row share of j, as the large-sample
            // variance of kappa requires. Swapping them would alter the interval but not kappa, so
            // the mistake would be easy to miss.
            const double p = double(a.matrix[i][j]) / n;
            if (i == j)
                onDiagonal += p * std::pow(1.0 - (rows[i] + columns[i]) * (1.0 - kappa), 2);
            else
                offDiagonal += p * std::pow(columns[i] + rows[j], 2);
        }
    }
    const double variance =
        (onDiagonal + std::pow(1.0 - kappa, 2) * offDiagonal -
         std::pow(kappa - a.expected * (1.0 - kappa), 2)) /
        (n * std::pow(1.0 - a.expected, 2));
    // Splits the error over both tails: a confidence of 0.95 asks for the quantile at 0.975, about
    // 1.96.
    const double z = CountIntervals::NormalQuantile(1.0 - (1.0 - a.confidence) / 2.0);
    a.kappa = kappa;
    // With perfect agreement the variance is zero, and rounding can push it slightly below, where
    // the square root would give NaN. The example above has a standard error of about 0.071 and an
    // interval from 0.56 to 0.84.
    a.kappaSe = std::sqrt(std::max(0.0, variance));
    a.kappaLow = std::max(-1.0, kappa - z * a.kappaSe);
    a.kappaHigh = std::min(1.0, kappa + z * a.kappaSe);
}

// Compares the two counts key by key. For the first key of the rows 40, 10 and 5, 45, the first
// count has 50 points, the second 45 and both agree on 40: the specific agreement is 80 / 95 =
// 0.84 and the difference 5 %, with a 95 % interval from about -2.5 to 12.5. Like MeasureKappa, it
// divides by the compared points and needs at least one.
void MeasureCategories(TCountAgreement &a)
{
    const int k = int(a.categories.size());
    const double n = double(a.compared);
    const double z = CountIntervals::NormalQuantile(1.0 - (1.0 - a.confidence) / 2.0);
    a.perCategory.clear();
    for (int i = 0; i < k; ++i) {
        TAgreementCategory c;
        c.key = a.categories[i];
        for (int j = 0; j < k; ++j) {
            c.first += a.matrix[i][j];
            c.second += a.matrix[j][i];
        }
        c.agreed = a.matrix[i][i];
        // A ready matrix may list a key that neither count used; its agreement is undefined rather
        // than zero.
        c.specificAgreement =
            c.first + c.second > 0 ? 2.0 * double(c.agreed) / double(c.first + c.second)
                                   : notANumber;
        c.firstShare = 100.0 * double(c.first) / n;
        c.secondShare = 100.0 * double(c.second) / n;
        // Both counts judged the same points, so points on which they agree cancel out of the
        // difference. Only those given this key by one count alone, 10 and 5 in the example, enter
        // the variance.
        const double onlyFirst = double(c.first - c.agreed);
        const double onlySecond = double(c.second - c.agreed);
        const double d = (onlyFirst - onlySecond) / n;
        const double variance =
            std::max(0.0, (onlyFirst + onlySecond) - std::pow(onlyFirst - onlySecond, 2) / n) /
            (n * n);
        const double half = z * std::sqrt(variance);
        c.difference = 100.0 * d;
        // The limits are cut while still fractions, so the percentages stay within -100 and 100.
        c.differenceLow = 100.0 * std::max(-1.0, d - half);
        c.differenceHigh = 100.0 * std::min(1.0, d + half);
        a.perCategory.append(c);
    }
}

// Each pair of different keys is visited once, because j starts behind i, and pairs that were
// never confused are left out. With 2 points at i, j and 7 at j, i, the entry is stored turned
// round, as 7 and 2.
void FindConfused(TCountAgreement &a)
{
    const int k = int(a.categories.size());
    a.confused.clear();
    for (int i = 0; i < k; ++i) {
        for (int j = i + 1; j < k; ++j) {
            const qint64 ij = a.matrix[i][j];
            const qint64 ji = a.matrix[j][i];
            if (ij + ji == 0)
                continue;
            // The pair as it was confused more often (in key order when as often).
            if (ji > ij)
                a.confused.append({a.categories[j], a.categories[i], ji, ij});
            else
                a.confused.append({a.categories[i], a.categories[j], ij, ji});
        }
    }
    // The stable sort leaves pairs with equal totals in the order of the categories, so the same
    // matrix gives the same list each time.
    std::stable_sort(a.confused.begin(), a.confused.end(),
                     [](const TConfusedPair &l, const TConfusedPair &r) {
                         return l.Total() > r.Total();
                     });
}

} // namespace

// The matrix must have a row and a column for each category, in the same order, because it is
// indexed without a check. The point and position totals are set as if nothing had been left out;
// OfRecords overwrites them with its own.
TCountAgreement OfMatrix(const QStringList &categories, const QVector<QVector<qint64>> &matrix,
                         double confidence)
{
    TCountAgreement a;
    a.confidence = confidence;
    a.categories = categories;
    a.matrix = matrix;
    for (int i = 0; i < categories.size(); ++i) {
        for (int j = 0; j < categories.size(); ++j)
            a.compared += matrix[i][j];
        a.agreed += matrix[i][i];
    }
    a.sharedPositions = a.compared;
    a.firstPoints = a.secondPoints = a.compared;
    // Every measure divides by the number of compared points, so without one only the tallies are
    // filled in.
    if (a.compared == 0)
        return a;
    MeasureKappa(a);
    MeasureCategories(a);
    FindConfused(a);
    return a;
}

QString NoSharedPositions(const QString &firstName, const QString &secondName)
{
    // Both names go in through one arg call, so a file name that itself contains "%2" is not
    // filled in a second time.
    return QStringLiteral("%1 and %2 share no stage positions: agreement is measured on the "
                          "points both counts logged at the same positions.")
        .arg(firstName, secondName);
}

QString NothingCountedInBoth(const QString &firstName, const QString &secondName, qint64 shared)
{
    return QStringLiteral("%1 and %2 share %3 stage positions, but none of them is counted in "
                          "both: each was skipped or is an isolated channel in one of them.")
        .arg(firstName, secondName)
        .arg(shared);
}

// Returns false with a refusal text, and leaves agreement untouched, when no position is shared or
// no shared point is counted in both. A position that occurs three times in the first count and
// twice in the second gives two pairs; the third record stays without a partner.
bool OfRecords(const QVector<TItemisedRecord> &first, const QVector<TItemisedRecord> &second,
               const TCountingRules &rules, const QString &firstName, const QString &secondName,
               TCountAgreement &agreement, QString &refusal)
{
    // Where each position occurs in the first count, in order; the second count's k-th
    // record at a position takes the first's k-th there.
    QHash<QPair<qint32, qint32>, QVector<int>> atPosition;
    for (int i = 0; i < first.size(); ++i)
        atPosition[qMakePair(first[i].x, first[i].y)].append(i);
    QHash<QPair<qint32, qint32>, int> taken;
    QVector<QPair<QString, QString>> keys; // first's key, second's key
    qint64 shared = 0;
    for (const TItemisedRecord &record : second) {
        const QPair<qint32, qint32> position(record.x, record.y);
        const auto found = atPosition.constFind(position);
        if (found == atPosition.constEnd())
            continue;
        // A position seen for the first time starts at 0. The reference matters: the increment
        // below has to be stored in the hash, or each repeat would be paired with the same first
        // record.
        int &next = taken[position];
        if (next >= found->size())
            continue;
        const TItemisedRecord &match = first[(*found)[next++]];
        // Counted before the rules are applied, so that pairs they turn down show up as left out:
        // 120 shared positions with 112 usable pairs leave out 8.
        ++shared;
        if (rules.Counts(match.key) && rules.Counts(record.key))
            keys.append({match.key, record.key});
    }
    if (shared == 0) {
        refusal = NoSharedPositions(firstName, secondName);
        return false;
    }
    // Reached only when positions are shared, so this refusal can name how many there were.
    if (keys.isEmpty()) {
        refusal = NothingCountedInBoth(firstName, secondName, shared);
        return false;
    }
    QStringList categories;
    // Keys are gathered from both sides, so a key used by just one count still gets both a row and
    // a column and the matrix stays square.
    for (const auto &pair : keys) {
        if (!categories.contains(pair.first))
            categories << pair.first;
        if (!categories.contains(pair.second))
            categories << pair.second;
    }
    // Sorting makes the layout independent of the order of the records. It has to come before the
    // tally, which uses the positions in this list as indexes.
    std::sort(categories.begin(), categories.end());
    QVector<QVector<qint64>> matrix(categories.size(), QVector<qint64>(categories.size(), 0));
    for (const auto &pair : keys)
        ++matrix[categories.indexOf(pair.first)][categories.indexOf(pair.second)];
    agreement = OfMatrix(categories, matrix);
    // These have to follow the call, because OfMatrix returns a fresh result whose totals cover
    // the compared points alone.
    agreement.firstFile = firstName;
    agreement.secondFile = secondName;
    agreement.firstPoints = first.size();
    agreement.secondPoints = second.size();
    agreement.sharedPositions = shared;
    agreement.leftOut = shared - agreement.compared;
    return true;
}

// Each count is read with its own header length and delimiter, so the two files may differ in
// format. Results and refusals name the files without their folders.
bool OfPairs(const TCountPair &first, const TCountPair &second, const TCountingRules &rules,
             TCountAgreement &agreement, QString &refusal)
{
    return OfRecords(ItemisedRecords(first.itemisedLines, first.headerLines, first.delimiter),
                     ItemisedRecords(second.itemisedLines, second.headerLines, second.delimiter),
                     rules, QFileInfo(first.itemisedFile).fileName(),
                     QFileInfo(second.itemisedFile).fileName(), agreement, refusal);
}

namespace {

// JSON has no way to write NaN, so an undefined measure becomes a missing cell before any text is
// made.
TTidyCell Measure(double value, int decimals)
{
    return std::isnan(value) ? TTidyCell::Missing() : TTidyCell::Fixed(value, decimals);
}

// The order of the cells must match the column list in AgreementRows. Only a null key counts as
// missing; an empty key that is not null is still written as text.
QVector<TTidyCell> Row(const char *section, const QString &firstKey, const QString &secondKey,
                       const char *measure, const TTidyCell &value,
                       const TTidyCell &lower = TTidyCell::Missing(),
                       const TTidyCell &upper = TTidyCell::Missing())
{
    auto key = [](const QString &k) {
        return k.isNull() ? TTidyCell::Missing() : TTidyCell::Text(k);
    };
    return {TTidyCell::Text(QString::fromLatin1(section)), key(firstKey), key(secondKey),
            TTidyCell::Text(QString::fromLatin1(measure)), value, lower, upper};
}

QByteArray JsonString(const QString &text)
{
    // A Qt JSON document holds an array or an object, not a bare string. The text is therefore
    // wrapped in an array, which gets quotes and control characters escaped, and the two brackets
    // are cut off again.
    QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray JsonCell(const TTidyCell &cell)
{
    if (cell.kind == TTidyCell::ckMissing)
        return "null";
    if (cell.kind == TTidyCell::ckNumber)
        return cell.text.toUtf8();
    return JsonString(cell.text);
}

// A table's rows as JsonRecords writes them, each line indented by indent.
QByteArray IndentedRecords(const TTidyTable &table, const QByteArray &indent)
{
    // The indent goes in after each line break, so the first line can follow the field's name
    // directly. Trimming first keeps a final line break from leaving a line of blanks.
    QByteArray records = JsonRecords(table).trimmed();
    records.replace("\n", "\n" + indent);
    return records;
}

} // namespace

// Writes one measure per row, with section telling the groups apart, so totals, matrix cells and
// category figures share seven columns. Only kappa and the difference per category fill lower and
// upper.
TTidyTable AgreementRows(const TCountAgreement &a)
{
    TTidyTable table;
    table.columns = QStringList{QStringLiteral("section"), QStringLiteral("first_key"),
                                QStringLiteral("second_key"), QStringLiteral("measure"),
                                QStringLiteral("value"), QStringLiteral("lower"),
                                QStringLiteral("upper")};
    // Stays null, which Row turns into a missing key.
    const QString none;
    auto count = [](qint64 n) { return TTidyCell::Integer(n); };
    table.rows << Row("overall", none, none, "first_points", count(a.firstPoints))
               << Row("overall", none, none, "second_points", count(a.secondPoints))
               << Row("overall", none, none, "shared_positions", count(a.sharedPositions))
               << Row("overall", none, none, "left_out", count(a.leftOut))
               << Row("overall", none, none, "points_compared", count(a.compared))
               << Row("overall", none, none, "points_agreed", count(a.agreed))
               << Row("overall", none, none, "observed_agreement", Measure(a.observed, 4))
               << Row("overall", none, none, "expected_agreement", Measure(a.expected, 4))
               << Row("overall", none, none, "kappa", Measure(a.kappa, 4), Measure(a.kappaLow, 4),
                      Measure(a.kappaHigh, 4))
               << Row("overall", none, none, "kappa_se", Measure(a.kappaSe, 4))
               << Row("overall", none, none, "confidence",
                      TTidyCell::Number(QString::number(a.confidence)));
    // Cells with zero points are written too: 4 categories always give 16 rows.
    for (int i = 0; i < a.categories.size(); ++i) {
        for (int j = 0; j < a.categories.size(); ++j)
            table.rows << Row("matrix", a.categories[i], a.categories[j], "points",
                              count(a.matrix[i][j]));
    }
    for (const TAgreementCategory &c : a.perCategory) {
        table.rows << Row("category", c.key, none, "first_points", count(c.first))
                   << Row("category", c.key, none, "second_points", count(c.second))
                   << Row("category", c.key, none, "points_agreed", count(c.agreed))
                   << Row("category", c.key, none, "specific_agreement",
                          Measure(c.specificAgreement, 4))
                   << Row("category", c.key, none, "first_share_percent",
                          Measure(c.firstShare, 2))
                   << Row("category", c.key, none, "second_share_percent",
                          Measure(c.secondShare, 2))
                   << Row("category", c.key, none, "difference_percent", Measure(c.difference, 2),
                          Measure(c.differenceLow, 2), Measure(c.differenceHigh, 2));
    }
    // The pairs repeat matrix cells, but in order of confusion. The second row swaps the keys, so
    // that first_key is the first count's choice in both.
    for (const TConfusedPair &p : a.confused)
        table.rows << Row("confused", p.firstKey, p.secondKey, "points",
                          count(p.firstAsSecond))
                   << Row("confused", p.secondKey, p.firstKey, "points", count(p.secondAsFirst));
    return table;
}

// Every format other than JSON comes out as CSV. The JSON is put together by hand, which fixes the
// order of its members, and it also carries the two file names, which the rows do not.
QByteArray AgreementText(const TCountAgreement &a, TExportFormat format)
{
    if (format != TExportFormat::efJson)
        return CsvText(AgreementRows(a));
    QByteArray json = "{\n";
    // Ends each member with a comma, so the object's last member must not be written through it.
    auto field = [&json](const char *name, const QByteArray &value) {
        json += QByteArray("  \"") + name + "\": " + value + ",\n";
    };
    field("first_file", JsonString(a.firstFile));
    field("second_file", JsonString(a.secondFile));
    field("first_points", QByteArray::number(a.firstPoints));
    field("second_points", QByteArray::number(a.secondPoints));
    field("shared_positions", QByteArray::number(a.sharedPositions));
    field("left_out", QByteArray::number(a.leftOut));
    field("points_compared", QByteArray::number(a.compared));
    field("points_agreed", QByteArray::number(a.agreed));
    field("observed_agreement", JsonCell(Measure(a.observed, 4)));
    field("expected_agreement", JsonCell(Measure(a.expected, 4)));
    field("kappa", JsonCell(Measure(a.kappa, 4)));
    field("kappa_se", JsonCell(Measure(a.kappaSe, 4)));
    field("kappa_lower", JsonCell(Measure(a.kappaLow, 4)));
    field("kappa_upper", JsonCell(Measure(a.kappaHigh, 4)));
    field("confidence", QByteArray::number(a.confidence));
    QByteArray keys = "[";
    for (int i = 0; i < a.categories.size(); ++i)
        keys += (i ? ", " : "") + JsonString(a.categories[i]);
    field("categories", keys + "]");
    QByteArray matrix = "[";
    for (int i = 0; i < a.matrix.size(); ++i) {
        matrix += (i ? ",\n    [" : "\n    [");
        for (int j = 0; j < a.matrix[i].size(); ++j)
            matrix += (j ? ", " : "") + QByteArray::number(a.matrix[i][j]);
        matrix += "]";
    }
    // An empty matrix closes at once as []; otherwise the bracket goes on a line of its own.
    field("matrix", matrix + (a.matrix.isEmpty() ? "]" : "\n  ]"));

    TTidyTable categories;
    categories.columns = QStringList{
        QStringLiteral("key"), QStringLiteral("first_points"), QStringLiteral("second_points"),
        QStringLiteral("points_agreed"), QStringLiteral("specific_agreement"),
        QStringLiteral("first_share_percent"), QStringLiteral("second_share_percent"),
        QStringLiteral("difference_percent"), QStringLiteral("difference_lower_percent"),
        QStringLiteral("difference_upper_percent")};
    // Unlike AgreementRows, this keeps all figures of a key in one record, with the limits of the
    // difference as separate columns.
    for (const TAgreementCategory &c : a.perCategory)
        categories.rows.append({TTidyCell::Text(c.key), TTidyCell::Integer(c.first),
                                TTidyCell::Integer(c.second), TTidyCell::Integer(c.agreed),
                                Measure(c.specificAgreement, 4), Measure(c.firstShare, 2),
                                Measure(c.secondShare, 2), Measure(c.difference, 2),
                                Measure(c.differenceLow, 2), Measure(c.differenceHigh, 2)});
    field("per_category", IndentedRecords(categories, "  "));
    TTidyTable confused;
    confused.columns = QStringList{QStringLiteral("first_key"), QStringLiteral("second_key"),
                                   QStringLiteral("first_as_second"),
                                   QStringLiteral("second_as_first"), QStringLiteral("points")};
    for (const TConfusedPair &p : a.confused)
        confused.rows.append({TTidyCell::Text(p.firstKey), TTidyCell::Text(p.secondKey),
                              TTidyCell::Integer(p.firstAsSecond),
                              TTidyCell::Integer(p.secondAsFirst), TTidyCell::Integer(p.Total())});
    // The last member, written without a trailing comma; a new member has to go in above it.
    json += "  \"most_confused\": " + IndentedRecords(confused, "  ") + "\n}\n";
    return json;
}

QString KappaLine(const TCountAgreement &a)
{
    if (std::isnan(a.kappa))
        return QStringLiteral("Cohen's kappa is undefined: both counts gave every point the "
                              "same category, so chance alone agrees on all of them.");
    // The matrix with rows 40, 10 and 5, 45 reads "Cohen's kappa = 0.70 (95 % interval 0.56 to
    // 0.84)". The 'g' format drops trailing zeros, giving 95 and not 95.0.
    return QStringLiteral("Cohen's kappa = %1 (%2 % interval %3 to %4)")
        .arg(QString::number(a.kappa, 'f', 2))
        .arg(QString::number(100.0 * a.confidence, 'g', 3))
        .arg(QString::number(a.kappaLow, 'f', 2), QString::number(a.kappaHigh, 'f', 2));
}

} // namespace CountAgreement

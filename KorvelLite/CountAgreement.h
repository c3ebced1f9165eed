#pragma once
// How well two counts of the same points agree: two operators, or one operator on two days.
// The points are matched by stage position (the k-th record at a position in one count with
// the k-th at that position in the other); a point counts toward the agreement when both
// counts gave it a counted category (neither the skip key nor an isolated channel).
//
// Cohen's kappa = (po - pe) / (1 - pe), po the share of points given the same category, pe the
// share expected by chance from the two counts' own shares. Its 95 % interval is
// kappa +/- z * se with the large-sample standard error of Fleiss, Cohen and Everitt (1969),
// which does not assume kappa is 0:
//   se^2 = [ sum_i p_ii (1 - (p_i. + p_.i)(1 - kappa))^2
//          + (1 - kappa)^2 sum_{i != j} p_ij (p_.i + p_j.)^2
//          - (kappa - pe (1 - kappa))^2 ] / (N (1 - pe)^2),
// clipped to -1..1. Each category's agreement is Fleiss's specific agreement,
// 2 n_kk / (n_k. + n_.k). The difference of the two modal analyses is taken on the same
// points, so it is a difference of paired shares: d = (n_k. - n_.k) / N with
// se^2 = ((b + c) - (b - c)^2 / N) / N^2, b and c the points only the first or only the second
// count gave to k.

#include "TidyExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct TCountPair;
struct TCountingRules;
struct TItemisedRecord;

struct TAgreementCategory
{
    QString key;
    qint64 first = 0;  // points the first count gave to the category
    qint64 second = 0; // points the second count gave to it
    qint64 agreed = 0; // points both gave to it
    double specificAgreement = 0; // 0..1; NaN when neither count has the category
    double firstShare = 0;        // percent of the compared points
    double secondShare = 0;
    double difference = 0; // first minus second, percentage points
    double differenceLow = 0;
    double differenceHigh = 0;
};

// Two categories one count called one and the other called the other.
struct TConfusedPair
{
    QString firstKey;  // the first count's key, the one that confused them more often
    QString secondKey; // the second count's
    qint64 firstAsSecond = 0; // first count firstKey, second count secondKey
    qint64 secondAsFirst = 0; // the other way round
    qint64 Total() const { return firstAsSecond + secondAsFirst; }
};

struct TCountAgreement
{
    QString firstFile;
    QString secondFile;
    qint64 firstPoints = 0;  // records in each count
    qint64 secondPoints = 0;
    qint64 sharedPositions = 0; // points matched by position
    qint64 leftOut = 0;         // matched points skipped or isolated in either count
    qint64 compared = 0;        // N: matched points counted in both
    qint64 agreed = 0;
    double observed = 0; // po
    double expected = 0; // pe
    // NaN when pe is 1 (both counts gave every point one and the same category).
    double kappa = 0;
    double kappaSe = 0;
    double kappaLow = 0;
    double kappaHigh = 0;
    double confidence = 0.95;
    QStringList categories; // sorted by key
    // matrix[i][j]: points the first count gave categories[i] and the second categories[j].
    QVector<QVector<qint64>> matrix;
    QVector<TAgreementCategory> perCategory; // in the order of categories
    QVector<TConfusedPair> confused;         // most often confused first; only those confused
};

namespace CountAgreement {

// The agreement of a confusion matrix (the categories in its order), without files.
TCountAgreement OfMatrix(const QStringList &categories, const QVector<QVector<qint64>> &matrix,
                         double confidence = 0.95);
// The agreement of two counts' records by the counting rules. False with refusal set (one
// line, naming the two files by firstName and secondName) when they share no position, or no
// point counted in both.
bool OfRecords(const QVector<TItemisedRecord> &first, const QVector<TItemisedRecord> &second,
               const TCountingRules &rules, const QString &firstName, const QString &secondName,
               TCountAgreement &agreement, QString &refusal);
// The same for two pairs as read.
bool OfPairs(const TCountPair &first, const TCountPair &second, const TCountingRules &rules,
             TCountAgreement &agreement, QString &refusal);

// The refusals' texts.
QString NoSharedPositions(const QString &firstName, const QString &secondName);
QString NothingCountedInBoth(const QString &firstName, const QString &secondName,
                             qint64 shared);

// One long table: section ("overall", "matrix", "category", "confused"), first_key,
// second_key, measure, value, lower, upper.
TTidyTable AgreementRows(const TCountAgreement &agreement);
// CSV as the rows; JSON one object with the overall figures, the categories, the matrix (rows
// the first count's keys), the categories' figures and the confused pairs.
QByteArray AgreementText(const TCountAgreement &agreement, TExportFormat format);

// "kappa = 0.60 (95 % interval 0.38 to 0.82)", or the reason it is undefined.
QString KappaLine(const TCountAgreement &agreement);

} // namespace CountAgreement

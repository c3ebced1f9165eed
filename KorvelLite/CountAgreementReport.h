#pragma once
// The one-page printed report of the agreement between two counts: the two files, the points
// compared, the overall agreement and Cohen's kappa with its interval, the confusion matrix,
// each category's shares, difference and agreement, and the categories most often confused.

#include <QDateTime>
#include <QString>
#include <QStringList>

struct TCountAgreement;

namespace CountAgreementReport {

// A figure of the report as the report and the window show it: decimals places, "–" for none,
// and no "-0.0".
QString Fixed(double value, int decimals);
// The lines above the tables, as they are printed (and as the window shows them).
QStringList Heading(const TCountAgreement &agreement);
// "Most often confused: K and P (3 points: K for P 2, P for K 1); ..." or that none were.
QString ConfusedLine(const TCountAgreement &agreement, int most = 5);
// Writes the PDF; false with error set when the file cannot be written. An earlier file of
// that name stays as it was on failure.
bool WritePdf(const QString &path, const TCountAgreement &agreement, const QDateTime &made,
              QString *error);

} // namespace CountAgreementReport

#pragma once
// Confidence intervals of a share counted k times in n points. Four methods a petrographer
// meets in the literature:
// - Wilson's score interval: stays inside 0-100 % and behaves well for rare minerals;
// - Clopper-Pearson's exact interval, from the quantiles of the beta distribution: never
//   narrower than the nominal confidence asks, so the cautious choice for small counts;
// - Agresti-Coull's: the normal interval about a share with z^2/2 added to each side;
// - the classical chart's p +/- 2 sigma of Van der Plas and Tobi (1965), sigma =
//   sqrt(p (100 - p) / n): the normal interval with z = 2, whatever confidence is asked.
// Every bound is a percentage kept within 0-100 %.

#include <QString>
#include <QStringList>
#include <QtGlobal>

enum class TIntervalMethod { imWilson, imClopperPearson, imAgrestiCoull, imTwoSigma };

struct TShareInterval
{
    double low = 0;  // percent
    double high = 0; // percent
};

namespace CountIntervals {

constexpr double defaultConfidence = 0.95;

// The command-line names ("wilson", "clopper-pearson", "agresti-coull", "2sigma"), in the
// order of the enumeration.
QStringList MethodNames();
QString MethodName(TIntervalMethod method);
// False for a name that is none of MethodNames (compared without regard to case).
bool MethodFromName(const QString &name, TIntervalMethod &method);
// How a window lists the method ("Wilson", "Clopper–Pearson", ...).
QString MethodTitle(TIntervalMethod method);

// Whether a confidence can be asked for: strictly between 0 and 1.
bool IsConfidence(double confidence);
// The z of a two-sided interval at confidence (1.959964 for 0.95).
double NormalQuantile(double probability);
// The regularized incomplete beta function I_x(a, b), a and b above 0, x in 0..1.
double RegularizedIncompleteBeta(double a, double b, double x);
// The x at which I_x(a, b) is probability.
double BetaQuantile(double probability, double a, double b);

// The t with P(T <= t) = probability for Student's t distribution of degrees (above 0) degrees
// of freedom (12.706205 for 0.975 and 1): the interval of a mean of a few values.
double StudentQuantile(double probability, double degrees);

// The interval of k in n at confidence (the two-sigma method ignores it); all of 0-100 % when n
// is 0.
TShareInterval ShareInterval(TIntervalMethod method, qint64 k, qint64 n,
                             double confidence = defaultConfidence);

} // namespace CountIntervals

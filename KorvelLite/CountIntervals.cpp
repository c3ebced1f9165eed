/*
 * Turns a count of k in n into a percentage interval by one of four formulas, with the quantile
 * functions they need. ShareInterval is the way in: it settles the edge cases, derives z and picks
 * the formula. The exact method instead goes through BetaQuantile, which bisects
 * RegularizedIncompleteBeta, which in turn sums a continued fraction; StudentQuantile rests on the
 * same chain. Nothing is kept between calls, and the constant method table alone ties the
 * enumeration to its names.
 */
#include "CountIntervals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CountIntervals {

namespace {

struct TMethodName
{
    TIntervalMethod method;
    const char *name;
    const char *title;
};

// MethodNames lists the rows in this order, so they follow the enumeration. A method without a row
// would have an empty name and title and could not be chosen by name. Titles are read as UTF-8 for
// their dash and sigma, names as Latin-1.
const TMethodName methodNames[] = {
    {TIntervalMethod::imWilson, "wilson", "Wilson"},
    {TIntervalMethod::imClopperPearson, "clopper-pearson", "Clopper\u2013Pearson"},
    {TIntervalMethod::imAgrestiCoull, "agresti-coull", "Agresti\u2013Coull"},
    {TIntervalMethod::imTwoSigma, "2sigma", "2\u03c3 (Van der Plas and Tobi)"},
};

// Takes fractions, not percentages. The clamp matters for the symmetric intervals, which can pass
// 0 or 1 near the ends.
TShareInterval Percent(double low, double high)
{
    return {100.0 * std::clamp(low, 0.0, 1.0), 100.0 * std::clamp(high, 0.0, 1.0)};
}

TShareInterval Wilson(qint64 k, qint64 n, double z)
{
    const double nn = double(n);
    const double p = double(k) / nn;
    const double z2 = z * z;
    const double denominator = 1.0 + z2 / nn;
    const double centre = (p + z2 / (2.0 * nn)) / denominator;
    const double half = z * std::sqrt(std::max(0.0, p * (1.0 - p)) / nn + z2 / (4.0 * nn * nn)) /
                        denominator;
    // At a share of 0 or 1 one end is exactly the share; rounding must not move it.
    return Percent(k <= 0 ? 0.0 : centre - half, k >= n ? 1.0 : centre + half);
}

// For 0 in 10 and z = 1.96 the adjusted share is 1.92 / 13.84 = 0.139 and the half width 0.182, so
// the lower end falls below 0 and is clamped, leaving 0 to about 32.1 %.
TShareInterval AgrestiCoull(qint64 k, qint64 n, double z)
{
    const double z2 = z * z;
    const double adjustedN = double(n) + z2;
    const double p = (double(k) + z2 / 2.0) / adjustedN;
    const double half = z * std::sqrt(p * (1.0 - p) / adjustedN);
    return Percent(p - half, p + half);
}

TShareInterval ClopperPearson(qint64 k, qint64 n, double confidence)
{
    // Half of alpha goes to each tail. The ends are set directly because a beta parameter would be
    // 0 there: k = 0 for the lower bound, n - k = 0 for the upper. For 0 in 10 at 0.95 the upper
    // bound is 1 - 0.025^(1/10), about 30.8 %.
    const double alpha = 1.0 - confidence;
    const double low = k <= 0 ? 0.0 : BetaQuantile(alpha / 2.0, double(k), double(n - k + 1));
    const double high = k >= n ? 1.0 : BetaQuantile(1.0 - alpha / 2.0, double(k + 1), double(n - k));
    return Percent(low, high);
}

// For 10 in 100 sigma is 0.03, so the interval is 4 to 16 %. At k = 0 or k = n sigma is 0 and both
// ends equal the share.
TShareInterval TwoSigma(qint64 k, qint64 n)
{
    const double p = double(k) / double(n);
    const double twoSigma = 2.0 * std::sqrt(std::max(0.0, p * (1.0 - p)) / double(n));
    return Percent(p - twoSigma, p + twoSigma);
}

// The continued fraction of the incomplete beta function (modified Lentz), which converges
// quickly for x below (a + 1) / (a + b + 2).
double BetaContinuedFraction(double a, double b, double x)
{
    constexpr double tiny = 1e-300;
    constexpr double epsilon = 1e-15;
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1.0);
    // Wherever a denominator comes out near zero, tiny stands in for it, so the next division
    // stays finite.
    if (std::fabs(d) < tiny)
        d = tiny;
    d = 1.0 / d;
    double fraction = d;
    for (int m = 1; m <= 10000; ++m) {
        const double m2 = 2.0 * m;
        // Each pass applies two terms of the fraction, the even one here and the odd one below;
        // the loop ends once the odd one changes the product by less than epsilon.
        double term = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
        d = 1.0 + term * d;
        d = std::fabs(d) < tiny ? 1.0 / tiny : 1.0 / d;
        c = 1.0 + term / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        fraction *= d * c;
        term = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
        d = 1.0 + term * d;
        d = std::fabs(d) < tiny ? 1.0 / tiny : 1.0 / d;
        c = 1.0 + term / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        const double step = d * c;
        fraction *= step;
        if (std::fabs(step - 1.0) < epsilon)
            break;
    }
    return fraction;
}

} // namespace

QStringList MethodNames()
{
    QStringList names;
    for (const TMethodName &entry : methodNames)
        names << QString::fromLatin1(entry.name);
    return names;
}

QString MethodName(TIntervalMethod method)
{
    for (const TMethodName &entry : methodNames) {
        if (entry.method == method)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

bool MethodFromName(const QString &name, TIntervalMethod &method)
{
    for (const TMethodName &entry : methodNames) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            method = entry.method;
            return true;
        }
    }
    return false;
}

QString MethodTitle(TIntervalMethod method)
{
    for (const TMethodName &entry : methodNames) {
        if (entry.method == method)
            return QString::fromUtf8(entry.title);
    }
    return QString();
}

// The ends are excluded because a confidence of 1 would ask for an infinite z and 0 for a z of 0.
// NaN fails both comparisons and is refused too.
bool IsConfidence(double confidence)
{
    return confidence > 0.0 && confidence < 1.0;
}

double NormalQuantile(double probability)
{
    // Acklam's rational approximation, then one Halley step on the error function, which
    // brings it to the precision of a double.
    if (probability <= 0.0)
        return -std::numeric_limits<double>::infinity();
    if (probability >= 1.0)
        return std::numeric_limits<double>::infinity();
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                               -2.759285104469687e+02, 1.383577518672690e+02,
                               -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                               -1.556989798598866e+02, 6.680131188771972e+01,
                               -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                               -2.400758277161838e+00, -2.549732539343734e+00,
                               4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                               2.445134137142996e+00, 3.754408661907416e+00};
    const double low = 0.02425;
    double x = 0;
    // The two tails share one formula in sqrt(-2 ln p), mirrored by sign for the upper tail; the
    // middle uses a ratio of polynomials in the squared distance from 0.5.
    if (probability < low) {
        const double q = std::sqrt(-2.0 * std::log(probability));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    } else if (probability <= 1.0 - low) {
        const double q = probability - 0.5;
        const double r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
    } else {
        const double q = std::sqrt(-2.0 * std::log(1.0 - probability));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    }
    // The error of x measured as a probability; dividing it by the normal density turns it into
    // the step u along x.
    const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - probability;
    const double u = e * std::sqrt(2.0 * M_PI) * std::exp(x * x / 2.0);
    return x - u / (1.0 + x * u / 2.0);
}

double RegularizedIncompleteBeta(double a, double b, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    // Worked in logarithms because the gamma functions themselves overflow a double at arguments
    // of about 172, which ordinary counts exceed.
    const double logFront = std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                            a * std::log(x) + b * std::log1p(-x);
    const double front = std::exp(logFront);
    // The fraction is evaluated on the side where it converges quickly; the other side follows
    // from I_x(a, b) = 1 - I_(1-x)(b, a).
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * BetaContinuedFraction(a, b, x) / a;
    return 1.0 - front * BetaContinuedFraction(b, a, 1.0 - x) / b;
}

double BetaQuantile(double probability, double a, double b)
{
    if (probability <= 0.0)
        return 0.0;
    if (probability >= 1.0)
        return 1.0;
    // I_x(a, b) grows with x: halve the bracket until it is as narrow as a double allows.
    double low = 0.0;
    double high = 1.0;
    // The bracket starts at width 1 and falls below 1e-15 after 50 halvings, so the limit of 200
    // is only a backstop.
    for (int i = 0; i < 200 && high - low > 1e-15; ++i) {
        const double middle = 0.5 * (low + high);
        if (RegularizedIncompleteBeta(a, b, middle) < probability)
            low = middle;
        else
            high = middle;
    }
    return 0.5 * (low + high);
}

// P(|T| > t) = I_x(v / 2, 1 / 2) with x = v / (v + t^2): the two-sided tail gives x, and x gives t.
double StudentQuantile(double probability, double degrees)
{
    if (probability == 0.5)
        return 0.0;
    if (probability < 0.5)
        return -StudentQuantile(1.0 - probability, degrees);
    if (probability >= 1.0)
        return std::numeric_limits<double>::infinity();
    // For 0.975 and 1 degree the two-sided tail is 0.05, x is about 0.006156, and t =
    // sqrt(0.993844 / 0.006156) = 12.706.
    const double x = BetaQuantile(2.0 * (1.0 - probability), 0.5 * degrees, 0.5);
    return std::sqrt(degrees * (1.0 - x) / x);
}

TShareInterval ShareInterval(TIntervalMethod method, qint64 k, qint64 n, double confidence)
{
    if (n <= 0)
        return {0.0, 100.0};
    k = std::clamp<qint64>(k, 0, n);
    // Half of what the confidence leaves out lies above z: 0.95 asks for the 0.975 quantile,
    // 1.959964.
    const double z = NormalQuantile(1.0 - (1.0 - confidence) / 2.0);
    switch (method) {
    case TIntervalMethod::imClopperPearson:
        return ClopperPearson(k, n, confidence);
    case TIntervalMethod::imAgrestiCoull:
        return AgrestiCoull(k, n, z);
    case TIntervalMethod::imTwoSigma:
        return TwoSigma(k, n);
    case TIntervalMethod::imWilson:
        // Wilson is reached by leaving the switch, so it also serves a value that no case names.
        break;
    }
    return Wilson(k, n, z);
}

} // namespace CountIntervals

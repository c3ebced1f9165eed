/*
 * Does checked 32-bit arithmetic and converts numbers to and from text. The integer operations
 * work in 64 bits and pass their results through Checked, which raises an error when they do not
 * fit. The whole-number parsers share ReadSign and ReadDigits, while both real formats start from
 * ToDecimal, which reduces a double to 15 decimal digits and an exponent so that rounding and
 * layout are done on digits.
 */
#include "DelphiRules.h"

#include "KorvelError.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Delphi {

namespace {

[[noreturn]] void RaiseOverflow()
{
    throw EKorvelError(QStringLiteral("Integer overflow"));
}

constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();

// The decimal digits and exponent of value rounded to 15 significant digits:
// value = 0.d1d2...d15 * 10^exponent.
struct Decimal
{
    bool negative = false;
    QByteArray digits; // 15 digits, first one non-zero unless the value is 0
    int exponent = 0;
};

// Lets snprintf do the rounding and then takes its text apart. 1234.5 prints as
// 1.23450000000000e+03, giving the digits 123450000000000 and the exponent 4, one more than
// printed because the point here stands before the first digit.
Decimal ToDecimal(double value)
{
    Decimal d;
    // Negative zero counts as plain zero, so it never gets a minus sign.
    d.negative = std::signbit(value) && value != 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    // buffer: "d.dddddddddddddde+XX"
    const QByteArray text(buffer);
    const int e = text.indexOf('e');
    d.digits = text.left(1) + text.mid(2, e - 2);
    d.exponent = text.mid(e + 1).toInt() + 1;
    // Zero prints with e+00, which would otherwise become exponent 1.
    if (value == 0.0)
        d.exponent = 0;
    return d;
}

QByteArray StripTrailingZeros(QByteArray digits)
{
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    return digits;
}

} // namespace

qint64 Round64(double value)
{
    // The limit lies a little below 2^63 (about 9.22e18), so the cast that follows cannot
    // overflow. NaN and infinities are turned away here too.
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
        RaiseOverflow();
    // nearbyint follows the current rounding mode; halves go to even under the default one.
    return static_cast<qint64>(std::nearbyint(value));
}

qint32 Round(double value)
{
    return Checked(Round64(value));
}

qint32 Trunc(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
        RaiseOverflow();
    // The fraction is dropped before the range check, so 2147483647.9 gives 2147483647, while
    // Round raises an error for it.
    return Checked(static_cast<qint64>(std::trunc(value)));
}

double Divide(double a, double b)
{
    if (b == 0.0)
        throw EKorvelError(a == 0.0 ? QStringLiteral("Invalid floating point operation")
                                    : QStringLiteral("Floating point division by zero"));
    return a / b;
}

qint32 Checked(qint64 value)
{
    if (value < kMin32 || value > kMax32)
        RaiseOverflow();
    return static_cast<qint32>(value);
}

qint32 Add(qint32 a, qint32 b)
{
    return Checked(qint64(a) + qint64(b));
}

qint32 Sub(qint32 a, qint32 b)
{
    return Checked(qint64(a) - qint64(b));
}

qint32 Mul(qint32 a, qint32 b)
{
    return Checked(qint64(a) * qint64(b));
}

qint32 Div(qint32 a, qint32 b)
{
    if (b == 0)
        throw EKorvelError(QStringLiteral("Division by zero"));
    // -2147483648 divided by -1 is the one quotient that does not fit 32 bits, and Checked raises
    // for it.
    return Checked(qint64(a) / qint64(b));
}

qint32 Mod(qint32 a, qint32 b)
{
    if (b == 0)
        throw EKorvelError(QStringLiteral("Division by zero"));
    // Taken in 64 bits because -2147483648 % -1 is undefined in 32; here it gives 0. The remainder
    // has the sign of the dividend: -7 % 2 is -1.
    return static_cast<qint32>(qint64(a) % qint64(b));
}

namespace {

// An optional sign at position i, which moves past it.
bool ReadSign(const QString &text, int &i)
{
    const bool negative = i < text.size() && text[i] == QLatin1Char('-');
    if (i < text.size() && (negative || text[i] == QLatin1Char('+')))
        ++i;
    return negative;
}

bool IsDigitOfBase(QChar c, int base)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    return base == 16 && QStringLiteral("abcdefABCDEF").contains(c);
}

// The digits from position i to the end, in base 10 or 16; false when there are none, one is
// no digit of the base, or the value does not fit 32 bits (value is then left alone).
bool ReadDigits(const QString &text, int i, int base, bool negative, qint32 &value)
{
    if (i >= text.size())
        return false;
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigitOfBase(text[i], base))
            return false;
        // Reading the single digit in base 16 also suits decimal, since 0 to 9 have the same value
        // in both.
        result = result * base + QString(text[i]).toInt(nullptr, 16);
        // Lets 2147483648 through, because with a minus sign it is the lowest 32-bit value;
        // without one the range check below refuses it. Stopping early also keeps a long row of
        // digits from overflowing 64 bits.
        if (result > kMax32 + 1)
            return false;
    }
    if (negative)
        result = -result;
    if (result < kMin32 || result > kMax32)
        return false;
    value = static_cast<qint32>(result);
    return true;
}

} // namespace

bool TryStrToInt(const QString &text, qint32 &value)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    // The sign comes before the base prefix, so "-$10" is -16. A prefix with no digits after it
    // fails in ReadDigits.
    const bool negative = ReadSign(text, i);
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    return ReadDigits(text, i, base, negative, value);
}

bool TryStrToDecimalInt(const QString &text, qint32 &value)
{
    int i = 0;
    const bool negative = ReadSign(text, i);
    return ReadDigits(text, i, 10, negative, value);
}

qint32 StrToInt(const QString &text)
{
    qint32 value = 0;
    if (!TryStrToInt(text, value))
        throw EKorvelError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

qint32 LeadingIntegerValue(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const bool negative = ReadSign(text, i);
    qint64 result = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        result = result * 10 + (text[i].unicode() - '0');
        // One step past the limit is enough, because the final qBound clamps: "99999999999" gives
        // 2147483647, and "-2147483648" still comes out exact.
        if (result > kMax32)
            break;
    }
    if (negative)
        result = -result;
    return static_cast<qint32>(qBound(kMin32, result, kMax32));
}

bool TryStrToFloat(const QString &text, double &value, QChar decimalSeparator)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (decimalSeparator != QLatin1Char('.')) {
        // With a comma as separator a point is refused rather than read as one: "1,5" is accepted
        // and "1.5" is not.
        if (t.contains(QLatin1Char('.')))
            return false;
        t.replace(decimalSeparator, QLatin1Char('.'));
    }
    // strtod would also take words such as "inf" and "nan" and hexadecimal numbers, so other
    // characters are refused first.
    for (const QChar c : t) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char('+') || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
    }
    const QByteArray latin = t.toLatin1();
    char *end = nullptr;
    const double result = std::strtod(latin.constData(), &end);
    // The whole text must have been used, which refuses "1-2"; "1e999" becomes infinite and fails
    // as well.
    if (end != latin.constData() + latin.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

QString FloatToStr(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0.0)
        return QStringLiteral("0");
    const Decimal d = ToDecimal(value);
    const QByteArray digits = StripTrailingZeros(d.digits);
    QString result = d.negative ? QStringLiteral("-") : QString();
    if (d.exponent > 15 || std::fabs(value) < 0.00001) {
        result += QLatin1Char(digits[0]);
        if (digits.size() > 1)
            result += decimalSeparator + QString::fromLatin1(digits.mid(1));
        // The point now stands after the first digit, hence one less than d.exponent: 1.5E-7 is
        // held as 0.15 * 10^-6.
        result += QStringLiteral("E") + QString::number(d.exponent - 1);
        return result;
    }
    if (d.exponent <= 0) {
        // The exponent gives the number of zeros after the point: 0.00012 has the digits 12 and
        // exponent -3, so three zeros go before them.
        result += QLatin1Char('0') + QString(decimalSeparator) +
                  QString(-d.exponent, QLatin1Char('0')) + QString::fromLatin1(digits);
        return result;
    }
    // Padding restores the zeros stripped earlier: 1200 has the digits 12 and exponent 4. Its
    // fraction is empty, so no separator is written.
    const QByteArray integerPart = digits.left(d.exponent).leftJustified(d.exponent, '0');
    const QByteArray fraction = digits.mid(d.exponent);
    result += QString::fromLatin1(integerPart);
    if (!fraction.isEmpty())
        result += decimalSeparator + QString::fromLatin1(fraction);
    return result;
}

QString FormatFixed(double value, int width, int decimals, QChar decimalSeparator)
{
    QString text;
    if (!std::isfinite(value)) {
        text = FloatToStr(value, decimalSeparator);
    } else {
        // Round on the 15 significant digits a user would see, half away from zero.
        const Decimal d = ToDecimal(value);
        QByteArray digits = d.digits; // value = 0.digits * 10^exponent
        int integerDigits = d.exponent;
        // 2.675 with two decimals keeps three digits, 267; the next digit is 5, so the result is
        // 2.68 even though the stored double lies slightly below 2.675.
        const int keep = integerDigits + decimals; // digits kept after rounding
        // The first significant digit lies at least one place beyond the rounding digit, so the
        // value becomes zero, as 0.0004 does with two decimals.
        if (keep < 0) {
            digits = "0";
            integerDigits = 1;
        } else {
            QByteArray kept = digits.left(keep).leftJustified(keep, '0');
            const bool roundUp = keep < digits.size() && digits[keep] >= '5';
            if (roundUp) {
                int i = kept.size() - 1;
                for (; i >= 0; --i) {
                    if (kept[i] == '9') {
                        kept[i] = '0';
                    } else {
                        kept[i] = char(kept[i] + 1);
                        break;
                    }
                }
                // The carry ran past the first digit: 9.996 with two decimals goes from 999 to
                // 000, then 1000 with two integer digits, which is 10.00. It also serves when no
                // digit was kept: 0.006 becomes 1 and ends as 0.01.
                if (i < 0) {
                    kept.prepend('1');
                    ++integerDigits;
                }
            }
            digits = kept;
        }
        // Now value = digits with integerDigits before the point (may be <= 0).
        if (integerDigits <= 0) {
            // Puts back the zeros between the point and the first digit, as in 0.050.
            digits = QByteArray(-integerDigits, '0') + digits;
            integerDigits = 0;
        }
        QByteArray integerPart = digits.left(integerDigits);
        if (integerPart.isEmpty())
            integerPart = "0";
        QByteArray fraction = digits.mid(integerDigits).leftJustified(decimals, '0').left(decimals);
        // Checked after rounding, so -0.001 with two decimals gives 0.00 without a minus sign.
        const bool allZero =
            QByteArray(integerPart + fraction).count('0') == integerPart.size() + fraction.size();
        text = (d.negative && !allZero) ? QStringLiteral("-") : QString();
        text += QString::fromLatin1(integerPart);
        if (decimals > 0)
            text += decimalSeparator + QString::fromLatin1(fraction);
    }
    // Text longer than width is left whole, not cut.
    return text.rightJustified(width, QLatin1Char(' '));
}

} // namespace Delphi

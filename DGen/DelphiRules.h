#pragma once
// The arithmetic and text-conversion rules the program was designed around, kept in one
// place: rounding with halves to even, truncation, overflow-checked 32-bit integers, division
// truncating towards zero, the usual integer and real parsing, and the general and fixed
// number formats with the user's decimal separator.

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace Delphi {

// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2).
qint64 Round64(double value);
// Round64 into 32 bits; a result outside the range raises "Integer overflow".
qint32 Round(double value);
// Towards zero, into 32 bits; a result outside the range raises "Integer overflow".
qint32 Trunc(double value);

// 32-bit arithmetic that raises "Integer overflow" instead of wrapping.
qint32 Add(qint32 a, qint32 b);
qint32 Sub(qint32 a, qint32 b);
qint32 Mul(qint32 a, qint32 b);
qint32 Checked(qint64 value);
// Integer division and remainder truncating towards zero; a zero divisor raises
// "Division by zero".
qint32 Div(qint32 a, qint32 b);
qint32 Mod(qint32 a, qint32 b);
// Real division ("/"): a zero divisor raises "Floating point division by zero", or
// "Invalid floating point operation" when the dividend is zero too, instead of giving an
// infinity or a NaN that later arithmetic would carry on with.
double Divide(double a, double b);

// Whole-number parsing as the program does it everywhere: leading blanks, an optional sign,
// decimal digits (or "$"/"0x" followed by hexadecimal digits), nothing after them, and a
// value that fits 32 bits.
bool TryStrToInt(const QString &text, qint32 &value);
// A whole decimal number and nothing else: an optional sign, decimal digits, a value that fits
// 32 bits; no blanks, no hexadecimal. value is left alone on failure.
bool TryStrToDecimalInt(const QString &text, qint32 &value);
// Raises "'<text>' is not a valid integer value" when TryStrToInt fails.
qint32 StrToInt(const QString &text);
// The value of a text's leading sign and decimal digits, which a failed conversion leaves
// behind ("12abc" gives 12, "abc" gives 0).
qint32 LeadingIntegerValue(const QString &text);

// Real parsing with the given decimal separator; blanks around the number are allowed.
bool TryStrToFloat(const QString &text, double &value, QChar decimalSeparator);

// The general format: at most 15 significant digits, no trailing zeros, fixed notation
// unless the value needs more than 15 integer digits or is below 0.00001 in magnitude
// ("1E20", "1.5E-7").
QString FloatToStr(double value, QChar decimalSeparator);
// "%<width>.<decimals>f": right-aligned in width characters, rounded half away from zero on
// the value's 15 significant digits.
QString FormatFixed(double value, int width, int decimals, QChar decimalSeparator);

} // namespace Delphi

#pragma once
// Small text and number helpers shared by every part of the program.

#include <QChar>
#include <QString>
#include <QStringList>

// Splits one delimited line into fields, honouring quote characters and the two special
// record forms of the itemised file (the apostrophe key "39,'" and control keys logged as
// "§"). Returns the number of fields, or -1 after showing "Error in ParseQuotedStr: ...".
int ParseQuotedStr(const QString &text, QStringList &fields, QChar delimiter, QChar quote);
// The same splitter without those two record forms, for files whose first field is free
// text: a first field such as "7" stays a field of its own instead of becoming a control key.
int ParsePlainQuotedStr(const QString &text, QStringList &fields, QChar delimiter, QChar quote);

// The text with every character of code 32 or less removed from both ends.
QString TrimmedText(const QString &text);
// The last count characters; the whole text when count is negative or beyond its length.
QString LastCharacters(const QString &text, int count);

QString ReplaceChar(const QString &text, QChar oldChar, QChar newChar);
void PadRight(QString &text, int length, QChar fill);
// Characters that cannot stand in a file name (and blanks) replaced by "_".
QString SafeFileName(const QString &text);
// The characters before the first "."; the empty text when there is none.
QString TextBeforeFirstDot(const QString &text);
// The logged-on user's name, at most 128 characters; "Unknown User" when unavailable.
QString GetCurrentUserName();
// 1 for n <= 0, otherwise 10 to the n; an overflow raises an error.
qint32 PowerOfTen(int n);
// value mod 10^width right-aligned in width characters, blanks shown as "0":
// 1234 -> "01234", -34 -> "00-34", 123456 -> "23456" (width 5). A negative width left-aligns
// ("%-2D"): 9 with width -2 gives "00".
QString ZeroPaddedInt(qint32 value, int width);
// The documents folder; the error's text when looking it up fails.
QString PersonalDocumentsFolder();
// Tab when the user's decimal separator is ",", otherwise ",".
QChar FileDelimiterForLocale();
// The value that stands for a missing one (CGlobalValues::missingValue starts from it).
constexpr qint32 missingValueMarker = -32000;
// -log2(mm) for mm > 0, otherwise the missing value -32000.
double PhiFromMM(double mm);
// The Wentworth grain-size class of a phi value.
QString WentworthClassName(double phi);
// Centimetres on the area-of-interest drawing: cm x 36, truncated.
qint32 CmToDrawingPixels(double cm);

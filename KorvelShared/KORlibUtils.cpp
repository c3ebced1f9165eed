/*
 * Supplies the text, number and grain-size helpers that other parts build on, with the splitter
 * for delimited lines as the largest piece. ParseQuotedStr and ParsePlainQuotedStr share
 * SplitQuoted and differ only in whether the itemised file's key records are recognised. The
 * splitter eats its working text from the front, one field at a time. The helpers keep no state of
 * their own; FileDelimiterForLocale reads the shared locale settings.
 */
#include "KORlibUtils.h"

#include "DelphiRules.h"
#include "Dialogs.h"
#include "KORgloblShared.h"
#include "KorvelError.h"
#include "SystemInfo.h"

#include <cmath>
#include <exception>

// Two indexes close in from the ends. In a text of blanks only, first runs past last, the length
// becomes 0 and the result is empty. Codes above 32, such as the no-break space, stay.
QString TrimmedText(const QString &text)
{
    int first = 0;
    int last = int(text.size()) - 1;
    while (first <= last && text[first].unicode() <= 32)
        ++first;
    while (last >= first && text[last].unicode() <= 32)
        --last;
    return text.mid(first, last - first + 1);
}

QString LastCharacters(const QString &text, int count)
{
    if (count < 0 || count > text.size())
        return text;
    return text.right(count);
}

namespace {

// Negative numbers count as well, since only the upper limit is tested; text that is no integer
// does not.
bool IsControlKeyCode(const QString &field)
{
    qint32 value = 0;
    return Delphi::TryStrToInt(field, value) && value < 32;
}

// A field opening with the quote character: the text up to the closing quote.
void TakeQuotedField(QString &s, QStringList &fields, QChar delimiter, QChar quote)
{
    // With the delimiter "," the text "a,b",c gives the field a,b and leaves c in s. Without a
    // closing quote the whole rest becomes one field and s ends up empty.
    s.remove(0, 1);
    const int q = int(s.indexOf(quote));
    if (q < 0) {
        fields << s;
        s.clear();
        return;
    }
    fields << s.left(q);
    if (q == s.size() - 1) {
        s.clear();
        return;
    }
    // Only a delimiter directly after the closing quote is dropped; other text there stays in s
    // and is split next.
    s = s.mid(q + 1);
    if (s.startsWith(delimiter))
        s.remove(0, 1);
}

// recordForms: the itemised file's apostrophe-key and control-key records are recognised.
int SplitQuoted(const QString &text, QStringList &fields, QChar delimiter, QChar quote,
                bool recordForms)
{
    fields.clear();
    QString s = text;
    QString remainder = text;

    // The apostrophe key's record: its key is the quote character, which must not open a
    // quoted field. The key and the delimiter after it are dropped.
    const QString apostropheRecord = QStringLiteral("39") + delimiter + QLatin1Char('\'');
    // For 39,',120,5 the prefix goes first, leaving ,120,5 and then the cut behind the next
    // delimiter leaves 120,5 for the loop.
    if (recordForms && s.startsWith(apostropheRecord)) {
        fields << QStringLiteral("39") << QStringLiteral("'");
        s = s.mid(apostropheRecord.size());
        s = s.mid(s.indexOf(delimiter) + 1);
    }

    // The loop condition guarantees at least one character, so at(0) is valid.
    while (s.contains(delimiter)) {
        if (s.at(0) == quote) {
            TakeQuotedField(s, fields, delimiter, quote);
        } else {
            const int at = int(s.indexOf(delimiter));
            fields << s.left(at);
            remainder = s.mid(at + 1);
            s = remainder;
        }
        // Tested only while the first field stands alone; adding the second one switches it off.
        // For 13,§,120,5 the rest is §,120,5 with 7 characters, and its last 5 are 120,5. The
        // count relies on one visible key character and one delimiter in front.
        if (recordForms && fields.size() == 1 && IsControlKeyCode(fields.first())) {
            fields << QStringLiteral("\u00A7");
            s = LastCharacters(s, int(TrimmedText(s).size()) - 2);
        }
    }

    // In a line without quotes this is the text after the last delimiter. A blank one is dropped,
    // so "a,b," gives two fields, while the empty middle of "a,,b" is kept.
    if (!TrimmedText(remainder).isEmpty())
        fields << remainder;
    return int(fields.size());
}

} // namespace

// Clears fields before splitting, so earlier contents are lost; after -1 the list may hold part of
// the line.
int ParseQuotedStr(const QString &text, QStringList &fields, QChar delimiter, QChar quote)
{
    try {
        return SplitQuoted(text, fields, delimiter, quote, true);
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("Error in ParseQuotedStr: ") +
                    QString::fromStdString(error.what()));
        return -1;
    }
}

int ParsePlainQuotedStr(const QString &text, QStringList &fields, QChar delimiter, QChar quote)
{
    try {
        return SplitQuoted(text, fields, delimiter, quote, false);
    } catch (const std::exception &error) {
        ShowMessage(QStringLiteral("Error in ParseQuotedStr: ") +
                    QString::fromStdString(error.what()));
        return -1;
    }
}

QString ReplaceChar(const QString &text, QChar oldChar, QChar newChar)
{
    QString result = text;
    result.replace(oldChar, newChar);
    return result;
}

// Changes the caller's text in place and never shortens it.
void PadRight(QString &text, int length, QChar fill)
{
    while (text.size() < length)
        text += fill;
}

// Each character is replaced by one, so the length stays, but different texts can meet in one
// name: "a b" and "a:b" both give "a_b".
QString SafeFileName(const QString &text)
{
    static const QString unsafe = QStringLiteral("\\/:*?\"<>| ");
    QString result = text;
    for (QChar &c : result) {
        if (unsafe.contains(c))
            c = QLatin1Char('_');
    }
    return result;
}

QString TextBeforeFirstDot(const QString &text)
{
    const int dot = int(text.indexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : text.left(dot);
}

QString GetCurrentUserName()
{
    const QString name = SystemInfo::UserName().left(128);
    return name.isEmpty() ? QStringLiteral("Unknown User") : name;
}

qint32 PowerOfTen(int n)
{
    // The largest power that fits is 10^9; n = 10 overflows and raises the error.
    qint32 result = 1;
    for (int i = 0; i < n; ++i)
        result = Delphi::Mul(result, 10);
    return result;
}

QString ZeroPaddedInt(qint32 value, int width)
{
    // The remainder keeps its sign, and the sign takes up a place. With width 5, -12345 stays
    // whole and gives six characters, because justifying pads but does not cut.
    const qint32 v = Delphi::Mod(value, PowerOfTen(width));
    // "%-nD" left-aligns in n characters.
    QString text = width < 0 ? QString::number(v).leftJustified(-qint64(width), QLatin1Char(' '))
                             : QString::number(v).rightJustified(width, QLatin1Char(' '));
    text.replace(QChar(0), QLatin1Char('0'));
    text.replace(QLatin1Char(' '), QLatin1Char('0'));
    return text;
}

QString PersonalDocumentsFolder()
{
    try {
        return SystemInfo::DocumentsFolder();
    } catch (const std::exception &error) {
        return QString::fromStdString(error.what());
    }
}

QChar FileDelimiterForLocale()
{
    // Where "," is the decimal separator, a comma between fields would split 1,5 in two. Without a
    // shared state the answer is the comma, whatever the user's locale.
    if (sharedState && sharedState->fmtSettings.decimalSeparator == QLatin1Char(','))
        return QChar(9);
    return QChar(44);
}

// 0.25 mm gives 2 and 2 mm gives -1: the finer the grain, the larger the value.
double PhiFromMM(double mm)
{
    if (mm > 0)
        return -std::log2(mm);
    return double(missingValueMarker);
}

QString WentworthClassName(double phi)
{
    struct Row
    {
        double above;
        const char *name;
    };
    static const Row rows[] = {
        {8, "Unknown Wentworth"},
        {7, "Very Fine Silt"},
        {6, "Fine Silt"},
        {5, "Medium Silt"},
        {4, "Coarse Silt"},
        {3.5, "Very Fine Sand Lower"},
        {3, "Very Fine Sand Upper"},
        {2.5, "Fine Sand Lower"},
        {2, "Fine Sand Upper"},
        {1.5, "Medium Sand Lower"},
        {1, "Medium Sand Upper"},
        {0.5, "Coarse Sand Lower"},
        {0, "Coarse Sand Upper"},
        {-0.5, "Very Coarse Sand Lower"},
        {-1, "Very Coarse Sand Upper"},
        {-2, "Granule"},
        {-6, "Pebble"},
        {-8, "Cobble"},
        {-12, "Boulder"},
    };
    // The rows must stay in descending order, as the first limit that phi exceeds wins. A limit
    // belongs to the row below it: 2.3 is "Fine Sand Upper", exactly 2 is "Medium Sand Lower". At
    // -12 and below, the missing value included, no row matches.
    for (const Row &row : rows) {
        if (phi > row.above)
            return QString::fromLatin1(row.name);
    }
    return QStringLiteral("Unknown Wentworth");
}

qint32 CmToDrawingPixels(double cm)
{
    return Delphi::Trunc(cm * 36);
}

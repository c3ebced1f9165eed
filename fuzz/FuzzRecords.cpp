/*
 * Turns the fuzzer's bytes into a delimiter, a logged key and a comment, filtered by the program's
 * own acceptance rules or by character range; bytes that run out read as zero, so short input
 * still gives values.
 */
#include "FuzzRecords.h"

#include "KORlibUtils.h"
#include "LoggingOptions.h"
#include "TextFile.h"

#include <QList>

namespace {

QList<QChar> AcceptedDelimiters()
{
    QList<QChar> accepted;
    for (qint32 code = 1; code <= 0xFFFF; ++code) {
        if (LoggingOptionsAcceptDelimiter(code))
            accepted << QChar(char16_t(code));
    }
    return accepted;
}

} // namespace

QChar FuzzDelimiter(TFuzzInput &input)
{
    // Static, so the scan of 65,535 codes runs once per process, not once per input.
    static const QList<QChar> accepted = AcceptedDelimiters();
    switch (input.Choice(4)) {
    case 0:
        return QLatin1Char(',');
    case 1:
        return QLatin1Char('\t');
    default:
        return accepted[input.Byte() % accepted.size()];
    }
}

bool FuzzLoggedKey(TFuzzInput &input, const TPointCountKeyRules &rules, qint32 &code,
                   QChar &loggedChar)
{
    // Mostly the code page's own characters, sometimes any of the first 16 bits.
    code = input.Flag() ? qint32(input.Byte()) : qint32(quint16(input.Integer()));
    loggedChar = rules.KeyToLoggedChar(code);
    return rules.Accepts(code, loggedChar);
}

QString FuzzComment(TFuzzInput &input)
{
    const QString text = Win1252::Decode(input.Bytes(40));
    QString comment;
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() != 127 && !(c.unicode() >= 0x80 && c.unicode() < 0xA0))
            comment += c;
    }
    // Trimmed last, as a dropped character may leave a space at either end.
    return TrimmedText(comment);
}

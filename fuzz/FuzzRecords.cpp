#include "FuzzRecords.h"

#include "KORlibUtils.h"
#include "TextFile.h"

QChar FuzzDelimiter(TFuzzInput &input)
{
    return input.Flag() ? QLatin1Char('\t') : QLatin1Char(',');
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
    return TrimmedText(comment);
}

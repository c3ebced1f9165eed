/*
 * Turns a typed key code into the character that is logged and decides whether that character may
 * be a category; callers map first, then pass the changed code and its character to Accepts.
 */
#include "PointCountKeys.h"

#include "TextFile.h"

#include <QString>

namespace {

bool IsRepresentableInFiles(QChar c)
{
    return Win1252::CanEncode(c);
}

} // namespace

QChar SkipKeyCharacter(qint32 skipKeyAscii)
{
    if (skipKeyAscii == 10)
        return QChar(0x00A7);
    if (skipKeyAscii < 0 || skipKeyAscii > 0xFFFF)
        return QChar();
    return QChar(char16_t(skipKeyAscii));
}

TPointCountKeyRules::TPointCountKeyRules(bool caseSignificant, qint32 skipKeyAscii, QChar delimiter)
    : caseSignificant(caseSignificant), skipKeyAscii(skipKeyAscii), delimiter(delimiter)
{
}

QChar TPointCountKeyRules::KeyToLoggedChar(qint32 &code) const
{
    if ((code == 10 || code == 13) && skipKeyAscii == 10) {
        code = 10;
        return QChar(0x00A7);
    }
    // Codes 97 to 122 are a to z: "b" is 98, becomes 66 and is logged as "B".
    if (!caseSignificant && code >= 97 && code <= 122)
        code -= 32;
    return code >= 0 && code <= 0xFFFF ? QChar(char16_t(code)) : QChar();
}

bool TPointCountKeyRules::Accepts(qint32 code, QChar loggedChar) const
{
    if (loggedChar == delimiter)
        return false;
    // Has to come before the "§" test below, which would refuse Enter as the skip key.
    if ((code == 10 || code == 13) && skipKeyAscii == 10)
        return true;
    // "§" is the skip row's marker; a key typing it would be counted as a skip.
    if (loggedChar == QChar(0x00A7))
        return false;
    return code >= 32 && !loggedChar.isSurrogate() && IsRepresentableInFiles(loggedChar);
}

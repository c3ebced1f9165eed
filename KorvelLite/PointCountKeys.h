#pragma once
// The keys of a point count: the Windows key codes the stored options speak of (the back
// arrow is 37, the back-space key 8), and the rules that turn a typed character into the
// category that is logged.

#include "VirtualKeys.h"

#include <QChar>
#include <QtGlobal>


// The character logged for the skip key: "§" for the Enter key (10), the key's own character
// otherwise; none (a null character) when no skip key is set.
QChar SkipKeyCharacter(qint32 skipKeyAscii);

class TPointCountKeyRules
{
public:
    TPointCountKeyRules() = default;
    TPointCountKeyRules(bool caseSignificant, qint32 skipKeyAscii, QChar delimiter);

    // The logged character of a key; code becomes the code that is logged (Enter as the skip
    // key is 10, letters fold to upper case when case does not matter).
    QChar KeyToLoggedChar(qint32 &code) const;
    // Whether a mapped key is a category that can be logged. The delimiter can never be one,
    // nor a control key other than Enter as the skip key, nor "§" (the skip row's marker), nor
    // a character the files' code page cannot hold (it would come back as another category
    // when the count is resumed).
    bool Accepts(qint32 code, QChar loggedChar) const;

    bool caseSignificant = false;
    qint32 skipKeyAscii = 32;
    QChar delimiter = QLatin1Char(',');
};

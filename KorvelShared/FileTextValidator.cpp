/*
 * Judges the whole text on each call, so one bad character in a paste refuses all of it; empty
 * text passes.
 */
#include "FileTextValidator.h"

#include "Dialogs.h"
#include "TextFile.h"

#include <algorithm>

bool IsFileTextCharacter(QChar character)
{
    return character.unicode() >= 32 && character.unicode() != 127 && Win1252::CanEncode(character);
}

QValidator::State TFileTextValidator::validate(QString &input, int &) const
{
    if (std::all_of(input.cbegin(), input.cend(), IsFileTextCharacter))
        return Acceptable;
    Beep();
    return Invalid;
}

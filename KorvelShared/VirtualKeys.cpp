/*
 * Turns a Qt key and its modifiers into a Windows virtual-key code. Digits, letters and function
 * keys are computed from their distance to the first of their range; the rest are searched for in
 * two tables, the keypad's operators before the general one when the keypad modifier is set.
 */
#include "VirtualKeys.h"

#include <cstddef>

namespace {

struct TKeyCode
{
    int qtKey;
    qint32 code;
};

// Both characters of a key share its code, as on a US keyboard: semicolon and colon are both 186.
// The codes here are the main keyboard's; keypad operators differ.
const TKeyCode namedKeys[] = {
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},       {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},      {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},     {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},       {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},         {Qt::Key_Home, 36},         {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},          {Qt::Key_Right, 39},        {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},       {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},        {Qt::Key_Meta, 91},         {Qt::Key_Menu, 93},
    {Qt::Key_Plus, 187},       {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},  {Qt::Key_Colon, 186},       {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},        {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},      {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},         {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteDbl, 222},
};

// The keys of the keypad's own operators.
const TKeyCode keypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

// 0 means not found, so no table entry may use 0 as its code.
qint32 LookUp(const TKeyCode *table, std::size_t size, int qtKey)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (table[i].qtKey == qtKey)
            return table[i].code;
    }
    return 0;
}

} // namespace

qint32 VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // 7 gives 48 + 7 = 55 on the main row and 96 + 7 = 103 on the keypad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    // F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    // Must come before the general table, which also holds plus, minus, comma, period and slash:
    // keypad plus is 107, the other 187. A keypad key not listed, such as Enter, falls through to
    // the general table.
    if (keypad) {
        if (const qint32 code = LookUp(keypadKeys, sizeof keypadKeys / sizeof keypadKeys[0], qtKey))
            return code;
    }
    return LookUp(namedKeys, sizeof namedKeys / sizeof namedKeys[0], qtKey);
}

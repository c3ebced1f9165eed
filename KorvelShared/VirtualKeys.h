#pragma once
// The key codes the stored settings and the key handlers speak of are the Windows
// virtual-key codes (the back arrow is 37, the back-space key 8, a letter its upper-case
// code), whatever the platform reports.

#include <Qt>
#include <QtGlobal>

// The Windows virtual-key code of a Qt key (Qt::Key_Left gives 37, Qt::Key_Backspace 8);
// 0 for a key that has none. Digits typed on the keypad are the keypad's own codes (96-105).
qint32 VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

#pragma once

#include <Qt>

namespace tav {

// What a key press in a hotkey box is stored as: the Windows virtual-key code
// of a Qt key (keypad keys carry Qt::KeypadModifier), and the modifier code
// (1 Ctrl, 2 Shift, 4 Alt, summed) of the modifiers held.

// 0 for a key with no virtual-key code. Shifted symbols of a US layout give
// their key's code ('!' is the "1" key, 49), as the stored code names a key,
// not a character.
int VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int ModifierCodeOf(Qt::KeyboardModifiers modifiers);

} // namespace tav

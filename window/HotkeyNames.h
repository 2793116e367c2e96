#pragma once

#include <string>

namespace tav {

// The names the settings window shows for a hotkey. Codes are Windows
// virtual-key codes and modifier codes (1 Ctrl, 2 Shift, 4 Alt, summed).

// "0键".."9键", "A键".."Z键", "F1键".."F16键" and the named keys; "" for the rest.
std::string KeyName(int code);
// "Ctrl键", "Shift键Alt键", ...; "" for 0 and anything above 7.
std::string ModifierName(int code);
// ModifierName + "+" + KeyName, or KeyName alone without a modifier.
std::string HotkeyText(int modifiers, int key);

} // namespace tav

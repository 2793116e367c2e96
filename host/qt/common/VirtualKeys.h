#pragma once

#include <cstdint>
#include <string>

namespace tav {

// Windows virtual-key codes, the hotkeys' stored form, and the X11 keysyms of
// the same keys (on a US layout: 187 is the "=+" key, 192 the "`~" key).

// The keysym of a virtual-key code; 0 when the code names no key we know, so
// that an unknown code is refused rather than bound to a wrong key.
std::uint32_t KeysymOfVirtualKey(int code);
// The virtual-key code of a keysym (either case of a letter); 0 when none.
int VirtualKeyOfKeysym(std::uint32_t keysym);
// Whether a modifier code holds only the bits 1 Ctrl, 2 Shift and 4 Alt (0 too).
constexpr bool KnownModifiers(int modifiers) {
    return (modifiers & ~7) == 0;
}
// "Ctrl+Shift+F5", "Alt+1", "`": a combination as a user reads it in a message.
std::string CombinationLabel(int modifiers, int code);

} // namespace tav

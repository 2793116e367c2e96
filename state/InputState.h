#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tav {

// The six actions a global hotkey can be bound to, in the order they are
// registered, read and written.
enum class HotkeyAction { Boss, PreviousPage, NextPage, Translucency, AddBookmark, HistoryList };
inline constexpr int kHotkeyActionCount = 6;

// A hotkey as the settings file stores it: a Windows virtual-key code and a
// modifier code (1 Ctrl, 2 Shift, 4 Alt, summed); 0 for none. id is the live
// registration, 0 when none was made or it was refused; unregistering keeps it.
struct HotkeyBinding {
    int key = 0;
    int modifiers = 0;
    int id = 0;
};

// What the reader needs to take input from the whole desktop: the hotkeys, the
// mouse observer and the boss toggle.
struct InputState {
    std::array<HotkeyBinding, kHotkeyActionCount> Hotkeys{};
    // All six or the five window hotkeys were registered (and not unregistered since).
    bool HotkeysRegistered = false;
    // "已激活" once the main window was activated and its hotkeys registered,
    // "未激活" after a deactivation and at the end of start-up; empty before.
    std::string ActivationState;
    // The translucency hotkey's toggle.
    bool TextTranslucent = false;
    // The mouse message that hides and shows the reader (519: middle button
    // pressed); 0 matches none.
    int BossMouseMessage = 0;
    // Uptime in milliseconds at the last toggle by the mouse.
    std::int64_t LastBossToggle = 0;
    // The mouse observer is installed.
    bool MouseHook = false;

    HotkeyBinding& binding(HotkeyAction a) { return Hotkeys[static_cast<std::size_t>(a)]; }
    const HotkeyBinding& binding(HotkeyAction a) const { return Hotkeys[static_cast<std::size_t>(a)]; }
};

} // namespace tav

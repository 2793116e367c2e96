#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// Editing the hotkeys from the settings window's hotkey boxes.

// A key pressed in an action's box (virtual-key code, modifier code held):
// binds it, makes it live and writes it to "Ebook.ini". The boss key is
// registered at once; a window hotkey at once only while the main window is
// active, else at its next activation, so no combination is ever grabbed
// twice. Returns the text the box shows (HotkeyText).
std::string CaptureHotkey(App& app, HotkeyAction action, int key, int modifiers);

// A double click in an action's box: the hotkey stops working (a window hotkey
// until the next activation of the main window, the boss key until the next
// start). The binding and the settings file are kept; the box shows nothing.
void ClearHotkey(App& app, HotkeyAction action);

// The default bindings written, silently, for every entry the settings file
// does not hold yet: the first start's settings file gets them, so the boss
// key and the page keys work from the start. Binds nothing (LoadHotkeys does).
void WriteDefaultHotkeys(App& app);

// "重置热键": the default bindings (boss key "`", Alt+1 .. Alt+5) are written,
// made live and announced with "已重置所有热键!".
void ResetHotkeys(App& app);

} // namespace tav

#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// The six global hotkeys. The boss key is registered for the whole run; the
// five window hotkeys (pages, translucency, bookmark, history) only while the
// main window is the active window, so they leave the keys to other programs
// otherwise.

// Reads the boss mouse message and the twelve hotkey entries of "热键", then
// registers all six.
void LoadHotkeys(App& app);

// Registers an action's bound combination, the boss key for the whole run;
// returns the registration's id, 0 when refused.
int RegisterBindingHotkey(App& app, HotkeyAction action);

void RegisterAllHotkeys(App& app);
void UnregisterAllHotkeys(App& app);
void RegisterWindowHotkeys(App& app);
void UnregisterWindowHotkeys(App& app);

// The main window's activation changes.
void OnWindowActivated(App& app);
void OnWindowDeactivated(App& app);

// A registered hotkey was pressed; ids of no action are ignored.
void OnHotkey(App& app, int id);
// What the hotkey of action does, however it was asked for.
void RunHotkeyAction(App& app, HotkeyAction action);

// Hides a visible main window, shows a hidden one.
void ToggleMainWindow(App& app);
// Half transparency on (alpha 125) or off (255) for the whole window.
void ToggleTextTranslucent(App& app);

} // namespace tav

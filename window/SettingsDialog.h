#pragma once

#include "host/api/SettingsWindow.h"
#include "state/App.h"

#include <string>

namespace tav {

// The settings window "通用设置": fonts and the font colour (applied by its
// button, with the book laid out again), switches (each acting at its click),
// the hotkeys and the about tab.

// The menu item "通用设置..": the main window leaves the top while the modal
// settings window is up; it returns there when the window is destroyed.
void OpenSettings(App& app);
void OnSettingsCreated(App& app);
void OnSettingsDestroyed(App& app);
void OnTabChanged(App& app, int tab);
// The button's half that stays in the window: saves the font settings and
// closes the window; on "热键" it resets the hotkeys first, on "关于" it checks
// for updates first. Laying the book out again is the caller's
// (OnSettingsButton). False when nothing was saved: a check was already
// running, or the update was taken and the program is ending.
bool SaveSettingsAndClose(App& app);
// A switch clicked (ticked: its state after the click). "重置默认参数" is the
// caller's: it rewrites the whole settings file.
void OnSettingsCheckBox(App& app, SettingsCheck box, bool ticked);
// A key pressed, or a double click, in the hotkey box of an action.
void OnHotkeyBoxKey(App& app, int action, int key, int modifiers);
void OnHotkeyBoxDoubleClick(App& app, int action);
// The chapter rule on the "其他" tab: a named rule picked puts its expression
// in the box; every change shows what the expression finds in the open book.
void OnChapterRuleChoice(App& app, int index);
void OnChapterRuleEdited(App& app);

// The index of "组合框1" showing a font size: size - 8, -1 when that names no
// item (a size below 8 or above 48).
int FontSizeIndex(int fontSize);

// The about text: a line break, the program's name and its version.
std::string AboutText();

// The hotkey tab's note on a Wayland desktop, where keys and clicks given to
// Wayland windows reach no other program; "" on an X11 session.
std::string HotkeyReachNote(GlobalInput::Reach reach);

} // namespace tav

#include "window/HotkeyEditing.h"

#include "state/Settings.h"
#include "window/HotkeyNames.h"
#include "window/HotkeySettings.h"
#include "window/Hotkeys.h"

namespace tav {

namespace {

struct DefaultHotkey {
    HotkeyAction action;
    int key;
    int modifiers;
};

constexpr DefaultHotkey kDefaults[] = {
    {HotkeyAction::Boss, 192, 0},        // the key left of 1
    {HotkeyAction::PreviousPage, 49, 4}, // Alt+1
    {HotkeyAction::NextPage, 50, 4},     // Alt+2
    {HotkeyAction::Translucency, 51, 4}, // Alt+3
    {HotkeyAction::AddBookmark, 52, 4},  // Alt+4
    {HotkeyAction::HistoryList, 53, 4},  // Alt+5
};

} // namespace

std::string CaptureHotkey(App& app, HotkeyAction action, int key, int modifiers) {
    GlobalInput& input = app.host.globalInput();
    HotkeyBinding& b = app.state.Input.binding(action);
    if (b.id != 0)
        input.unregisterHotkey(b.id);
    b.key = key;
    b.modifiers = modifiers;
    // A window hotkey registered while the reader is inactive would act in
    // other programs, and be refused at the next activation as already taken.
    const bool live = action == HotkeyAction::Boss || app.host.mainWindowActive();
    b.id = live ? RegisterBindingHotkey(app, action) : 0;
    WriteHotkeySetting(app, HotkeyKeyEntry(action), key);
    WriteHotkeySetting(app, HotkeyModifierEntry(action), modifiers);
    return HotkeyText(modifiers, key);
}

void ClearHotkey(App& app, HotkeyAction action) {
    app.host.globalInput().unregisterHotkey(app.state.Input.binding(action).id);
}

void WriteDefaultHotkeys(App& app) {
    // Written in the order the reset writes them; what the file holds stays.
    const auto writeIfMissing = [&app](const std::string& entry, int value) {
        if (ReadSetting(app, "热键", entry).empty())
            WriteHotkeySetting(app, entry, value);
    };
    for (const DefaultHotkey& d : kDefaults)
        writeIfMissing(HotkeyKeyEntry(d.action), d.key);
    for (const DefaultHotkey& d : kDefaults)
        writeIfMissing(HotkeyModifierEntry(d.action), d.modifiers);
}

void ResetHotkeys(App& app) {
    for (const DefaultHotkey& d : kDefaults)
        WriteHotkeySetting(app, HotkeyKeyEntry(d.action), d.key);
    for (const DefaultHotkey& d : kDefaults)
        WriteHotkeySetting(app, HotkeyModifierEntry(d.action), d.modifiers);
    for (const DefaultHotkey& d : kDefaults) {
        HotkeyBinding& b = app.state.Input.binding(d.action);
        b.key = d.key;
        b.modifiers = d.modifiers;
    }
    UnregisterAllHotkeys(app);
    RegisterAllHotkeys(app);
    // The settings window that asks for this leaves the reader inactive: its
    // window hotkeys wait for the next activation, so they cannot swallow the
    // keys typed into the hotkey boxes.
    if (!app.host.mainWindowActive())
        UnregisterWindowHotkeys(app);

    Host& host = app.host;
    host.setAlwaysOnTop(false);
    host.messageBox("已重置所有热键!", msgbox::kOk);
    host.setAlwaysOnTop(true);
}

} // namespace tav

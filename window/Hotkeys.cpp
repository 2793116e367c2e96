#include "window/Hotkeys.h"

#include "bookmarks/History.h"
#include "pages/PagePainter.h"
#include "window/EdgeHiding.h"
#include "window/HideBySelf.h"
#include "window/HotkeySettings.h"
#include "window/SeeThrough.h"

namespace tav {

namespace {

constexpr HotkeyAction kAllActions[] = {HotkeyAction::Boss,        HotkeyAction::PreviousPage,
                                        HotkeyAction::NextPage,    HotkeyAction::Translucency,
                                        HotkeyAction::AddBookmark, HotkeyAction::HistoryList};
// These are all the actions but Boss, so activation changes leave the boss key alone.
constexpr HotkeyAction kWindowActions[] = {HotkeyAction::PreviousPage, HotkeyAction::NextPage,
                                           HotkeyAction::Translucency, HotkeyAction::AddBookmark,
                                           HotkeyAction::HistoryList};

constexpr int kOpaqueAlpha = 255;

// Overwrites the binding's previous id, so a live registration has to be dropped first or its id
// is lost.
void registerBinding(App& app, HotkeyAction action) {
    app.state.Input.binding(action).id = RegisterBindingHotkey(app, action);
}

// Works from the stored id and not from the combination. The id stays in the binding until the
// next registration replaces it.
void unregisterBinding(App& app, HotkeyAction action) {
    app.host.globalInput().unregisterHotkey(app.state.Input.binding(action).id);
}

} // namespace

// Only returns the id; the caller must store it in the binding, or OnHotkey cannot match the
// press.
int RegisterBindingHotkey(App& app, HotkeyAction action) {
    const HotkeyBinding& b = app.state.Input.binding(action);
    GlobalInput& input = app.host.globalInput();
    // The boss key must reach the reader whatever window has the focus.
    return action == HotkeyAction::Boss ? input.registerWholeRunHotkey(b.modifiers, b.key)
                                        : input.registerHotkey(b.modifiers, b.key);
}

// Every binding is read before the first registration, because registering uses the key and the
// modifier together. A missing entry reads as 0.
void LoadHotkeys(App& app) {
    InputState& in = app.state.Input;
    in.BossMouseMessage = ReadHotkeySetting(app, "RJ_鼠标中键");
    for (HotkeyAction a : kAllActions)
        in.binding(a).key = ReadHotkeySetting(app, HotkeyKeyEntry(a));
    for (HotkeyAction a : kAllActions)
        in.binding(a).modifiers = ReadHotkeySetting(app, HotkeyModifierEntry(a));
    RegisterAllHotkeys(app);
}

void RegisterAllHotkeys(App& app) {
    // A refused registration leaves its id 0 and does not stop the others.
    for (HotkeyAction a : kAllActions)
        registerBinding(app, a);
    app.state.Input.HotkeysRegistered = true;
}

void UnregisterAllHotkeys(App& app) {
    for (HotkeyAction a : kAllActions)
        unregisterBinding(app, a);
    // The flag speaks for the window hotkeys: UnregisterWindowHotkeys clears it too, although the
    // boss key is still registered then.
    app.state.Input.HotkeysRegistered = false;
}

void RegisterWindowHotkeys(App& app) {
    for (HotkeyAction a : kWindowActions)
        registerBinding(app, a);
    app.state.Input.HotkeysRegistered = true;
}

void UnregisterWindowHotkeys(App& app) {
    for (HotkeyAction a : kWindowActions)
        unregisterBinding(app, a);
    app.state.Input.HotkeysRegistered = false;
}

// Acts only on a change to active; a repeated notice returns early. After LoadHotkeys the window
// hotkeys are already live, so the first activation drops and registers them again, which also
// picks up bindings changed meanwhile.
void OnWindowActivated(App& app) {
    InputState& in = app.state.Input;
    const std::string activated = "已激活";
    if (in.ActivationState == activated)
        return;
    // Registering over live registrations would be refused: drop them first.
    if (in.HotkeysRegistered)
        UnregisterWindowHotkeys(app);
    RegisterWindowHotkeys(app);
    in.ActivationState = activated;
}

void OnWindowDeactivated(App& app) {
    UnregisterWindowHotkeys(app);
    app.state.Input.ActivationState = "未激活";
}

void RunHotkeyAction(App& app, HotkeyAction action) {
    AppState& s = app.state;
    switch (action) {
    case HotkeyAction::PreviousPage:
        // The number is passed on as it is: from page 1 this asks ShowPage for page 0.
        ShowPage(app, s.CurrentPage - 1);
        break;
    case HotkeyAction::NextPage:
        ShowPage(app, s.CurrentPage + 1);
        break;
    case HotkeyAction::Boss:
        ToggleMainWindow(app);
        break;
    case HotkeyAction::Translucency:
        ToggleTextTranslucent(app);
        break;
    case HotkeyAction::AddBookmark:
        InsertBookmark(app);
        break;
    case HotkeyAction::HistoryList:
        ShowHistoryList(app);
        break;
    }
}

void OnHotkey(App& app, int id) {
    const InputState& in = app.state.Input;
    // A refused registration has id 0, which no press carries.
    if (id <= 0)
        return;
    // The loop does not stop at a match; it relies on live registrations having different ids.
    for (const HotkeyAction action :
         {HotkeyAction::PreviousPage, HotkeyAction::NextPage, HotkeyAction::Boss, HotkeyAction::Translucency,
          HotkeyAction::AddBookmark, HotkeyAction::HistoryList})
        if (id == in.binding(action).id)
            RunHotkeyAction(app, action);
}

void ToggleMainWindow(App& app) {
    if (app.host.controlVisible(Control::MainWindow)) {
        app.host.setControlVisible(Control::MainWindow, false);
    } else {
        // Shown again, the page is there whatever leave-hiding had done.
        FadeBackIn(app);
        ShowReaderWhole(app);
    }
}

void ToggleTextTranslucent(App& app) {
    InputState& in = app.state.Input;
    app.state.Opacity = in.TextTranslucent ? kOpaqueAlpha : app.state.Reading.TranslucentAlpha;
    ApplyLayered(app, app.state.Opacity);
    in.TextTranslucent = !in.TextTranslucent;
}

} // namespace tav

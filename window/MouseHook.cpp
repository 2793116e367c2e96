#include "window/MouseHook.h"

#include "bookmarks/ListPanel.h"
#include "pages/PagePainter.h"
#include "window/Hotkeys.h"
#include "window/ReadingSettings.h"

namespace tav {

namespace {

// Two toggles by the mouse are at least this far apart, so a bouncing button
// or a double click does not show the reader again at once.
constexpr std::int64_t kBossToggleGapMs = 500;

void wheelTurn(App& app, std::uint32_t mouseData) {
    AppState& s = app.state;
    // Only whole notches turn a page; fine-grained wheels and touchpads do not.
    if (mouseData != mouse::kNotchAway && mouseData != mouse::kNotchToward)
        return;
    // With its list open the wheel belongs to the list.
    if (app.host.controlVisible(Control::ListSurface))
        return;
    // The main window itself: the reader's own dialogs carry its class too,
    // and a wheel over the settings window or a file list is theirs.
    if (!app.host.globalInput().mainWindowInFront())
        return;
    if (mouseData == mouse::kNotchAway && s.CurrentPage - 1 >= 1)
        ShowPage(app, s.CurrentPage - 1);
    if (mouseData == mouse::kNotchToward && s.CurrentPage + 1 <= s.PageCount)
        ShowPage(app, s.CurrentPage + 1);
}

} // namespace

void BossToggle(App& app) {
    InputState& in = app.state.Input;
    HideList(app);
    if (app.host.uptimeMs() - in.LastBossToggle > kBossToggleGapMs) {
        ToggleMainWindow(app);
        in.LastBossToggle = app.host.uptimeMs();
    }
}

void InstallMouseHook(App& app) {
    // A desktop that cannot be observed leaves the boss click and wheel paging off.
    app.state.Input.MouseHook = app.host.globalInput().installMouseObserver();
}

void ReinstallMouseHook(App& app) {
    RemoveMouseHook(app);
    InstallMouseHook(app);
}

void RemoveMouseHook(App& app) {
    app.host.globalInput().removeMouseObserver();
    app.state.Input.MouseHook = false;
}

void MouseHookProc(App& app, int message, std::uint32_t mouseData) {
    if (message == app.state.Input.BossMouseMessage)
        BossToggle(app);
    // Ctrl and the wheel set half transparency's level instead of turning.
    if (!ChangeOpacityByWheel(app, mouseData))
        wheelTurn(app, mouseData);
}

} // namespace tav

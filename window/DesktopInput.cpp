#include "window/DesktopInput.h"

#include "window/Hotkeys.h"
#include "window/MouseHook.h"

namespace tav {

void StartHotkeys(App& app) {
    LoadHotkeys(app);
    app.state.Input.LastBossToggle = app.host.uptimeMs();
}

void AwaitFirstActivation(App& app) {
    app.state.Input.ActivationState = "未激活";
    // The window hotkeys are the reader's shortcuts: while another program is
    // active they belong to it.
    if (!app.host.mainWindowActive())
        UnregisterWindowHotkeys(app);
}

void StopDesktopInput(App& app) {
    RemoveMouseHook(app);
    UnregisterAllHotkeys(app);
}

} // namespace tav

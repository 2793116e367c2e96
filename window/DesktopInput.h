#pragma once

#include "state/App.h"

namespace tav {

// The start-up and shutdown steps of the desktop-wide input.

// Loads and registers the hotkeys and starts the boss click's clock, so a
// click in the first half second does not toggle. After InstallMouseHook.
void StartHotkeys(App& app);

// The end of start-up: the first activation of the main window registers its
// hotkeys anew. Until then they are held only if the window is already active.
void AwaitFirstActivation(App& app);

// Shutdown: the observer goes, then every hotkey.
void StopDesktopInput(App& app);

} // namespace tav

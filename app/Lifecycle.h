#pragma once

#include "state/App.h"

namespace tav {

// Runs when the main window has been created: the single-instance guard, the
// settings, the window size, the welcome page, the lines per page and the
// first-run defaults. Returns false when the program is to end at once (another
// reader is running).
bool RunStartUp(App& app);

// The end of start-up, once the history is loaded: with 自动打开 on, reopens
// the newest history book at its saved place.
void ReopenLastBookAtStart(App& app);

// Runs when the program ends normally (menu, window manager, session, signal):
// releases what start-up took and destroys the main window.
void RunShutdown(App& app);

} // namespace tav

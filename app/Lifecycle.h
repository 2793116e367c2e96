#pragma once

#include "state/App.h"

namespace tav {

// The single-instance guard's name; later starts reach the reader holding it.
inline constexpr const char* kInstanceName = "myappname_Tavrelo";

// Runs when the main window has been created: the single-instance guard, the
// settings, the window size, the welcome page, the lines per page and the
// first-run defaults. Returns false when the program is to end at once (another
// reader is running): a book named on the command line (book, GBK) is then
// handed to that reader, and only a start without one is told that a reader runs.
bool RunStartUp(App& app, const std::string& book = {});

// The end of start-up, once the history is loaded: with 自动打开 on, reopens
// the newest history book at its saved place.
void ReopenLastBookAtStart(App& app);

// Runs when the program ends normally (menu, window manager, session, signal):
// releases what start-up took and destroys the main window.
void RunShutdown(App& app);

} // namespace tav

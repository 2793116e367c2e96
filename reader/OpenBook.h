#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// The menu's "打开文件..": asks for a book with the open-file dialog and opens
// it. Cancelling changes nothing, not even BookPath.
void OpenBook(App& app);

// Where the open dialog starts: the open book's folder, else the folder of the
// newest book in the history, else "" (the host then starts in the user's home).
std::string OpenDialogFolder(const App& app);

// A file dropped on the window: hides the list panel and opens the file.
void OpenDroppedBook(App& app, const std::string& path);

// Both refuse, doing nothing, while a load or chapter search runs.
// Opening: BookPath becomes the path, the book is loaded ("载入TXT失败！" when
// that fails), the current page is repainted and the chapters are found.

// A load that failed: says "载入TXT失败！" and, as there is no book now, shows
// the welcome page under the program's own caption instead of leaving the
// loading texts up under the failed book's name.
void SayBookDidNotLoad(App& app);

} // namespace tav

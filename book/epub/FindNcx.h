#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// Looks for the navigation file "toc.ncx" (any case) below directory (
// ending in "/") and sets NcxPath to it. A directory that holds one is not
// looked into further; otherwise its subdirectories are, in the file system's
// order, except those whose name begins with ".". The walk goes on after a
// find, so the last one found wins; NcxPath is left alone when there is none.
// Processes pending window events for every directory it visits. Links are
// not followed.
void FindNcx(App& app, const std::string& directory);

} // namespace tav

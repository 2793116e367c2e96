#pragma once

#include "state/App.h"

namespace tav {

// Repaints the current page when a book is loaded (RepaintCurrentPage), then
// re-installs the mouse observer.
void RefreshPage(App& app);

} // namespace tav

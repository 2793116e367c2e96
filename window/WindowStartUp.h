#pragma once

#include "state/App.h"

namespace tav {

// The start-up steps of window effects that follow the page set-up: the tray
// icon unless "隐藏图标" is "真", then edge hiding when "贴边隐藏" is "真".
void StartTrayAndEdgeHiding(App& app);

// Edge hiding for the main window when "贴边隐藏" is "真" and it is not on
// yet: also after a first start has written the defaults, so the first run
// behaves as the file it wrote says.
void StartEdgeHidingIfOn(App& app);

} // namespace tav

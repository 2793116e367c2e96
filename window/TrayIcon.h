#pragma once

#include "state/App.h"

namespace tav {

// The tray icon's clicks as the host reports them.
namespace tray {
constexpr int kLeftClick = 1;
constexpr int kDoubleClick = 2;
constexpr int kContextMenu = 3; // right button released, or the context-menu key
} // namespace tray

// The program's icon in the notification area, with the tip "Tavrelo".
void ShowTrayIcon(App& app);
void RemoveTrayIcon(App& app);

// A left click shows the reader (also one hidden by the boss key); the context
// click opens "右键菜单" at the pointer; a double click does nothing more.
void OnTrayEvent(App& app, int kind);

// The check box "隐藏图标": removes or restores the icon and stores the choice.
void SetTrayIconHidden(App& app, bool hidden);

} // namespace tav

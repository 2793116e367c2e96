#pragma once

#include "state/App.h"

namespace tav {

// The settings window's "同步" tab: fills it from "Ebook.ini" (其他: 同步目录,
// 同步地址, 同步用户) and the sync's last outcome.
void ShowSyncSettings(App& app);
// Keeps what the tab holds: the keys, a password typed in (in the secret
// store, never in "Ebook.ini"), and starts the sync anew when the place changed.
void SaveSyncSettings(App& app);

} // namespace tav

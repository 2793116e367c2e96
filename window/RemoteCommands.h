#pragma once

#include "host/api/RemoteCommand.h"
#include "state/App.h"

namespace tav {

// A command another start of the program handed over (tavrelo --boss, ...):
// the boss toggle as the boss mouse button does it, the hotkeys' actions as
// the hotkeys do them, or showing and hiding outright.
void RunRemoteCommand(App& app, RemoteCommand command);

} // namespace tav

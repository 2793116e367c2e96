#pragma once

#include "host/api/Host.h"

#include <string>
#include <vector>

namespace tav {

// The program: creates the state, loads the main window (which runs start-up)
// and runs the message loop. arguments are the command line's (UTF-8, see PathFromNative), without
// the program name. Returns the exit code.
int RunProgram(Host& host, const std::vector<std::string>& arguments);

} // namespace tav

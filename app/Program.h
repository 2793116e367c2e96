#pragma once

#include "host/api/Host.h"

#include <string>

namespace tav {

// The program: creates the state, loads the main window (which runs start-up
// and opens book, the one named on the command line: UTF-8 (see PathFromNative), "" for none) and
// runs the message loop. Returns the exit code.
int RunProgram(Host& host, const std::string& book);

} // namespace tav

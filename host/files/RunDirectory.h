#pragma once

#include <string>

namespace tav {

// What the run directory depends on, as file-system (UTF-8) text.
struct RunDirectoryInputs {
    std::string homeOverride;  // $TAVRELO_HOME
    std::string executableDir; // the directory of the running executable
    std::string xdgConfigHome; // $XDG_CONFIG_HOME
    std::string home;          // $HOME
};

// The directory that holds the program's settings and history, as GBK text
// without a trailing "/" (so the root directory is ""):
//   1. homeOverride when it is not empty, created when missing;
//   2. otherwise executableDir when the program may write there;
//   3. otherwise xdgConfigHome/Tavrelo (xdgConfigHome is used only when it is
//      an absolute path, else home/.config), created when missing.
// When there is no override and no home either, executableDir.
std::string RunDirectoryFor(const RunDirectoryInputs& inputs);

// RunDirectoryFor with this process's environment and executable.
std::string RunDirectory();

} // namespace tav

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

// Whether an executable in executableDir belongs to an installation that the
// package manager looks after: it lies in installBinDir, or anywhere under
// /usr. Such a program never writes beside itself, whoever runs it (root may
// write to /usr/bin, and that must not make it a run directory).
bool IsInstalledProgramDir(const std::string& executableDir, const std::string& installBinDir);

// The directory that holds the program's settings and history, as UTF-8 text
// without a trailing "/" (so the root directory is ""):
//   1. homeOverride when it is not empty, created when missing;
//   2. otherwise executableDir when the program may write there and is not an
//      installed program (see IsInstalledProgramDir);
//   3. otherwise xdgConfigHome/Tavrelo (xdgConfigHome is used only when it is
//      an absolute path, else home/.config), created when missing.
// When there is no override and no home either, executableDir.
// installBinDir is the installation's bin directory, "" for none.
std::string RunDirectoryFor(const RunDirectoryInputs& inputs, const std::string& installBinDir = {});

// RunDirectoryFor with this process's environment and executable, and the
// installation's bin directory the program was built for.
std::string RunDirectory();

// The running executable's directory as UTF-8 text, no trailing "/".
std::string ProgramDirectory();
// IsInstalledProgramDir for the running executable.
bool ProgramIsInstalled();

} // namespace tav

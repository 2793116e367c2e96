/*
 * Chooses the directory for the program's settings. RunDirectory collects the environment, the
 * executable's place and, if needed, the password file's home; RunDirectoryFor decides from those
 * values, touching the disk only to test write access and create directories. Paths stay in the
 * system's own bytes up to the return, where PathFromNative makes them text, because the system
 * calls need the native spelling.
 */
#include "RunDirectory.h"

#include "host/files/NativePath.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tav {
namespace {

std::string withoutTrailingSlashes(std::string dir) {
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    return dir;
}

void makeDirectories(const std::string& dir) {
    try {
        // The error code takes file-system failures and the catch takes what is still thrown, such
        // as a failed allocation.
        std::error_code error;
        std::filesystem::create_directories(dir, error);
    } catch (const std::exception&) {
        // A directory that cannot be made shows later as settings that do not stick.
    }
}

std::string environment(const char* name) {
    // A std::string must not be built from a null pointer; an unset variable reads like an empty
    // one.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string executableDir() {
    std::error_code error;
    try {
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string() : exe.parent_path().string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string homeFromPasswordFile() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure, hence the fixed size. The entry's strings lie in
    // this buffer, so pw_dir is copied out before it goes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

std::string installBinDir() {
#ifdef TAVRELO_INSTALL_BINDIR
    return TAVRELO_INSTALL_BINDIR;
#else
    return {};
#endif
}

std::string lexicallyNormal(const std::string& dir) {
    try {
        // Works on the text alone and follows no links: "/usr/../opt/x/" becomes "/opt/x", which
        // the test for "/usr/" then rightly passes over.
        return withoutTrailingSlashes(std::filesystem::path(dir).lexically_normal().string());
    } catch (const std::exception&) {
        return dir;
    }
}

} // namespace

bool IsInstalledProgramDir(const std::string& executableDir, const std::string& installBinDir) {
    if (executableDir.empty())
        return false;
    const std::string dir = lexicallyNormal(executableDir);
    // The closing slash keeps a sibling such as "/usrlocal" from matching.
    if (dir.starts_with("/usr/"))
        return true;
    return !installBinDir.empty() && dir == lexicallyNormal(installBinDir);
}

std::string RunDirectoryFor(const RunDirectoryInputs& inputs, const std::string& installBinDir) {
    std::string dir;
    if (!inputs.homeOverride.empty()) {
        dir = inputs.homeOverride;
        makeDirectories(dir);
    } else if (!inputs.executableDir.empty() && !IsInstalledProgramDir(inputs.executableDir, installBinDir) &&
               ::access(inputs.executableDir.c_str(), W_OK) == 0) {
        dir = inputs.executableDir;
    } else {
        std::string config = inputs.xdgConfigHome;
        // A relative value such as "conf" is ignored: with home "/home/u" the result is
        // "/home/u/.config". With no home either, config stays empty and the executable's
        // directory is used, writable or not.
        if (config.empty() || config.front() != '/')
            config = inputs.home.empty() ? std::string() : inputs.home + "/.config";
        if (config.empty()) {
            dir = inputs.executableDir;
        } else {
            dir = withoutTrailingSlashes(config) + "/Tavrelo";
            makeDirectories(dir);
        }
    }
    return PathFromNative(withoutTrailingSlashes(dir));
}

std::string RunDirectory() {
    RunDirectoryInputs inputs{environment("TAVRELO_HOME"), executableDir(), environment("XDG_CONFIG_HOME"),
                              environment("HOME")};
    // HOME may be unset; only then is the password file asked.
    if (inputs.home.empty())
        inputs.home = homeFromPasswordFile();
    return RunDirectoryFor(inputs, installBinDir());
}

std::string ProgramDirectory() {
    return PathFromNative(withoutTrailingSlashes(executableDir()));
}

bool ProgramIsInstalled() {
    return IsInstalledProgramDir(executableDir(), installBinDir());
}

} // namespace tav

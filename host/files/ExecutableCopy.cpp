/*
 * Copies the file behind /proc/self/exe to a temporary file, sets its permissions, and only then
 * renames it to the target, with failed steps after the link is read leading to one cleanup.
 */
#include "host/files/ExecutableCopy.h"

#include "host/files/NativePath.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace tav {

bool CopyOwnExecutable(const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path to = NativePath(target);
    // Placed beside the target because a rename can't cross file systems; the process id keeps
    // concurrent copies by different processes apart.
    const fs::path temporary =
        to.parent_path() / ("." + to.filename().string() + ".tmp-" + std::to_string(::getpid()));
    std::error_code error;
    try {
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        if (error)
            return false;
        fs::remove(temporary, error);
        if (!fs::copy_file(self, temporary, fs::copy_options::overwrite_existing, error) || error)
            throw fs::filesystem_error("copy", error);
        fs::permissions(temporary, fs::status(self).permissions(), error);
        if (error)
            throw fs::filesystem_error("permissions", error);
        fs::rename(temporary, to, error);
        if (error)
            throw fs::filesystem_error("rename", error);
        return true;
    } catch (const std::exception&) {
        fs::remove(temporary, error);
        return false;
    }
}

} // namespace tav

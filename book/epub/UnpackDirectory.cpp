#include "book/epub/UnpackDirectory.h"

#include "host/files/FileOps.h"
#include "host/files/NativePath.h"
#include "host/text/TextOps.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tav {
namespace {

constexpr std::string_view kFallbackPrefix = "/tavrelo-epub-";
constexpr std::string_view kRandomPart = "XXXXXX";
// The state files of the run directory; their temporary files start with ".".
constexpr std::string_view kStateFiles[] = {"ebook.ini", "bookmark.lst"};

// A base name names one new directory right inside the run directory: not
// empty, not hidden (".", ".." and the temporary files), no "/" and no NUL
// (the text would end there), and nothing a state file is or may be called.
bool usableBaseName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    const std::string lower = LowerText(name);
    for (std::string_view state : kStateFiles)
        if (lower.starts_with(state))
            return false;
    return true;
}

bool writeMarker(const std::string& nativeDirectory) {
    const int fd = ::open((nativeDirectory + "/" + kUnpackMarker).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

bool isRegularFileIn(int dirFd, const char* name) {
    struct stat info;
    return ::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

} // namespace

UnpackDirectory::UnpackDirectory(const std::string& runDirectory, const std::string& baseName) {
    // The directory is made under a random name and marked before it takes the
    // book's name, so there is no moment at which a kill leaves an unmarked one.
    std::string native = NativePath(runDirectory);
    native.append(kFallbackPrefix).append(kRandomPart);
    if (::mkdtemp(native.data()) == nullptr)
        return;
    if (!writeMarker(native)) {
        ::rmdir(native.c_str());
        return;
    }
    m_path = runDirectory + std::string(kFallbackPrefix) + native.substr(native.size() - kRandomPart.size());
    if (usableBaseName(baseName)) {
        const std::string named = runDirectory + "/" + baseName;
        // RENAME_NOREPLACE: whatever already stands there (a directory, a
        // file, a link) is never taken over.
        if (::renameat2(AT_FDCWD, native.c_str(), AT_FDCWD, NativePath(named).c_str(), RENAME_NOREPLACE) == 0)
            m_path = named;
    }
}

UnpackDirectory::~UnpackDirectory() {
    if (!m_path.empty())
        DeleteDirectory(m_path);
}

void RemoveLeftoverUnpackDirectories(const std::string& runDirectory) {
    const std::string native = NativePath(runDirectory);
    DIR* listing = ::opendir(native.empty() ? "/" : native.c_str());
    if (listing == nullptr)
        return;
    const int dirFd = ::dirfd(listing);
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
            continue;
        const int inner = ::openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0)
            continue;
        if (isRegularFileIn(inner, kUnpackMarker))
            leftovers.emplace_back(name);
        ::close(inner);
    }
    ::closedir(listing);
    for (const std::string& name : leftovers) {
        try {
            const std::filesystem::path path = std::filesystem::path(native.empty() ? "/" : native) / name;
            std::error_code error;
            if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::directory)
                std::filesystem::remove_all(path, error);
        } catch (const std::exception&) {
            // What cannot be deleted now is tried again at the next start.
        }
    }
}

} // namespace tav

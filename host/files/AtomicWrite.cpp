#include "AtomicWrite.h"

#include "host/files/FileOps.h"
#include "host/files/NativePath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kSuffixAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Leaves room for the dot, the mark and the suffix within a 255-byte name.
constexpr std::size_t kMaxNameInTemporary = 200;

std::string randomSuffix() {
    unsigned char noise[kSuffixLength];
    if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
        // No entropy yet (very early boot): the clock and the process id will
        // do, as the file is created exclusively anyway.
        unsigned long seed = static_cast<unsigned long>(std::time(nullptr)) ^
                             static_cast<unsigned long>(::getpid()) ^
                             static_cast<unsigned long>(std::clock());
        for (unsigned char& c : noise) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            c = static_cast<unsigned char>(seed >> 33);
        }
    }
    std::string suffix;
    for (unsigned char c : noise)
        suffix += kSuffixAlphabet[c % kSuffixAlphabet.size()];
    return suffix;
}

bool isTemporaryName(std::string_view name) {
    // ".<name>.tmp-XXXXXX" with a name of at least one byte.
    const std::size_t fixed = 1 + kTemporaryMark.size() + kSuffixLength;
    if (name.size() <= fixed || name.front() != '.')
        return false;
    const std::string_view suffix = name.substr(name.size() - kSuffixLength);
    return name.substr(name.size() - kSuffixLength - kTemporaryMark.size(), kTemporaryMark.size()) ==
               kTemporaryMark &&
           suffix.find_first_not_of(kSuffixAlphabet) == std::string_view::npos;
}

// A symbolic link is followed to the file it names, so that the link stays.
std::string resolveTarget(const std::string& native) {
    struct stat info;
    if (::lstat(native.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return native;
    char* resolved = ::realpath(native.c_str(), nullptr);
    if (resolved == nullptr)
        return native;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Creates the temporary file next to the target: mode 0666 less the umask,
// like any new file, or the target's own mode when it is a file (a link that
// is replaced lends nothing).
int createTemporary(const std::string& dir, const std::string& name, const std::string& target,
                    std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary =
            dir + "/." + name.substr(0, kMaxNameInTemporary) + std::string(kTemporaryMark) + randomSuffix();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        struct stat info;
        if (::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::fchmod(fd, info.st_mode & 07777);
        return fd;
    }
    return -1;
}

void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, AtomicLinks links) {
    const std::string target =
        links == AtomicLinks::Follow ? resolveTarget(NativePath(path)) : NativePath(path);
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return false;

    std::string temporary;
    const int fd = createTemporary(dir, name, target, temporary);
    if (fd < 0)
        return false;
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The new file is in place; making the rename itself durable is all that
    // is left, and its failure cannot bring the old file back.
    syncDirectory(dir);
    return true;
}

void RemoveStaleTemporaries(const std::string& dir) {
    const std::string native = NativePath(dir);
    DIR* listing = ::opendir(native.empty() ? "/" : native.c_str());
    if (listing == nullptr)
        return;
    const int dirFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info;
        if (isTemporaryName(entry->d_name) &&
            ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace tav

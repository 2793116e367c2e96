#include "host/instance/InstanceGuard.h"

#include "host/instance/InstanceChannel.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace tav {

std::string InstanceGuard::socketName(const std::string& name, unsigned uid,
                                      const std::string& explicitHome) {
    std::string full = name + "-" + std::to_string(uid);
    if (!explicitHome.empty()) {
        // A short stable digest (FNV-1a) keeps the name inside sun_path.
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char c : explicitHome)
            h = (h ^ c) * 1099511628211ull;
        full += "-" + std::to_string(h);
    }
    return full;
}

std::string InstanceGuard::directoryKey(const std::string& directory) {
    if (directory.empty())
        return {};
    // "/d/home", "/d/home/", "/d/./home" and a link to it are one directory,
    // and so one set of settings and history.
    if (char* resolved = ::realpath(directory.c_str(), nullptr)) {
        std::string key = resolved;
        std::free(resolved);
        return key;
    }
    try {
        std::string key = std::filesystem::absolute(directory).lexically_normal().string();
        while (key.size() > 1 && key.back() == '/')
            key.pop_back();
        return key;
    } catch (const std::exception&) {
        return directory;
    }
}

std::string InstanceGuard::socketNameHere(const std::string& name) {
    const char* home = std::getenv("TAVRELO_HOME");
    return socketName(name, getuid(), directoryKey(home ? home : ""));
}

bool InstanceGuard::otherHolds(const std::string& name) {
    if (m_fd >= 0)
        return false;
    // Where only this user can make a file: a lock there is no one else's to
    // take (any user may bind an abstract socket name first).
    const std::string directory = GuardDirectory();
    if (directory.empty())
        return false; // no guard to be had; let this reader run
    const std::string path = directory + "/" + socketNameHere(name) + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }
    m_fd = fd;
    return false;
}

void InstanceGuard::release() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace tav

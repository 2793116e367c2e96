#include "host/instance/InstanceGuard.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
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
    const std::string socket = socketNameHere(name);

    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Abstract names start with a NUL byte and never appear in the file system.
    const std::size_t length = std::min(socket.size(), sizeof(addr.sun_path) - 1);
    std::memcpy(addr.sun_path + 1, socket.data(), length);
    const auto addrLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false; // no guard to be had; let this reader run
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), addrLength) != 0) {
        const bool inUse = errno == EADDRINUSE;
        ::close(fd);
        return inUse;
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

#include "host/instance/InstanceChannel.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tav {

namespace {

constexpr std::string_view kOpenWord = "open";

// A directory this user owns, that is no link and that no one else may enter.
bool privateDirectory(const std::string& path) {
    struct stat st {};
    // lstat reports a link as a link, so S_ISDIR refuses it even when it leads to a directory.
    // Mode 0700 passes; 0750 leaves 050 after the mask and fails.
    return !path.empty() && path.front() == '/' && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

class Socket {
public:
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, because poll takes a negative timeout as no limit at all.
    return left > 0 ? static_cast<int>(left) : 0;
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    for (;;) {
        // The time left is worked out again after each interrupting signal, so signals cannot
        // stretch the wait. A hang-up or error also counts as ready; the send or recv that follows
        // reports it.
        const int n = ::poll(&p, 1, msLeft(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

namespace {

// Makes a directory for this user alone unless it is there; true when what is
// there is private.
bool madePrivate(const std::string& path) {
    return (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && privateDirectory(path);
}

// An absolute directory from the environment, without a trailing "/"; "" when
// the variable is unset or relative.
std::string absoluteFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    std::string path = value && value[0] == '/' ? value : "";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string cacheDirectory() {
    if (std::string cache = absoluteFromEnvironment("XDG_CACHE_HOME"); !cache.empty())
        return cache;
    std::string home = absoluteFromEnvironment("HOME");
    if (home.empty())
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
            home = user->pw_dir;
    return home.empty() ? std::string() : home + "/.cache";
}

// This machine's name, as far as it is safe in a file name: a home shared
// between machines holds one directory for each.
std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "host";
    std::string safe;
    for (const char* c = name; *c && safe.size() < 32; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-' || *c == '_')
            safe.push_back(*c);
    return safe.empty() ? "host" : safe;
}

} // namespace

std::vector<std::string> ChannelDirectories() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && privateDirectory(runtime))
        return {runtime};
    // Without a runtime directory (a session without systemd, su, cron): a
    // directory of our own in the temporary directory, as other per-user
    // servers do. One that someone else made, or opened to others, is not used.
    std::vector<std::string> directories;
    std::string temporary = absoluteFromEnvironment("TMPDIR");
    if (temporary.empty())
        temporary = "/tmp";
    if (const std::string fallback = temporary + "/tavrelo-" + std::to_string(::getuid());
        madePrivate(fallback))
        directories.push_back(fallback);
    // And one in this user's own cache, where no one else can make anything:
    // the channel's when someone else took the temporary one, the guard's always.
    if (const std::string cache = cacheDirectory(); !cache.empty()) {
        ::mkdir(cache.c_str(), 0700);
        ::mkdir((cache + "/Tavrelo").c_str(), 0700);
        if (const std::string own = cache + "/Tavrelo/run-" + hostName(); madePrivate(own))
            directories.push_back(own);
    }
    return directories;
}

std::string ChannelDirectory() {
    const std::vector<std::string> directories = ChannelDirectories();
    return directories.empty() ? std::string() : directories.front();
}

std::string GuardDirectory() {
    const std::vector<std::string> directories = ChannelDirectories();
    return directories.empty() ? std::string() : directories.back();
}

namespace {

// The socket's path in a directory; "" when it would not fit a socket address.
std::string socketPathIn(const std::string& directory, const std::string& guardName) {
    std::string path = directory + "/" + guardName;
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : std::string();
}

} // namespace

std::string ChannelPath(const std::string& guardName) {
    const std::string directory = ChannelDirectory();
    return directory.empty() ? std::string() : socketPathIn(directory, guardName);
}

HandOver SendToRunningReaderOf(const std::string& guardName, const ChannelRequest& request, int timeoutMs) {
    // The reader listens in the first of the directories that was its when
    // it started: one made by someone else then may be gone, and ours, now.
    HandOver result = HandOver::NoReader;
    for (const std::string& directory : ChannelDirectories()) {
        result = SendToRunningReader(socketPathIn(directory, guardName), request, timeoutMs);
        if (result != HandOver::NoReader)
            return result;
    }
    return result;
}

std::string EncodeChannelRequest(const ChannelRequest& request) {
    std::string bytes = request.command ? std::string(NameOf(*request.command))
                                        : std::string(kOpenWord) + "\n" + request.book;
    // A stream keeps no message boundaries, so the NUL marks the end. A book goes out as
    // "open\n/home/u/a.txt" and that byte.
    bytes.push_back('\0');
    return bytes;
}

std::optional<ChannelRequest> ParseChannelRequest(std::string_view message) {
    if (message.size() >= kMaxChannelMessage || message.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::size_t lineEnd = message.find('\n');
    const std::string_view word = message.substr(0, lineEnd);
    ChannelRequest request;
    if (word == kOpenWord) {
        if (lineEnd == std::string_view::npos)
            return std::nullopt;
        // Only the first line feed separates, so a path that itself contains one arrives whole.
        request.book = std::string(message.substr(lineEnd + 1));
        if (request.book.empty() || request.book.front() != '/' || request.book.size() >= PATH_MAX)
            return std::nullopt;
        return request;
    }
    // Commands take no argument, so even an empty second line is refused.
    if (lineEnd != std::string_view::npos)
        return std::nullopt;
    request.command = RemoteCommandNamed(word);
    if (!request.command)
        return std::nullopt;
    return request;
}

bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    // The kernel supplies these credentials, not the peer's message, so the peer cannot simply
    // claim another user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof(peer) &&
           peer.uid == ::getuid();
}

HandOver SendToRunningReader(const std::string& path, const ChannelRequest& request, int timeoutMs) {
    // An empty path would leave a NUL first in sun_path, which Linux reads as an abstract address
    // instead of a file.
    if (path.empty() || path.size() >= sizeof(sockaddr_un::sun_path))
        return HandOver::NoReader;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Socket socket;
    if (socket.fd() < 0)
        return HandOver::NoReader;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    // A reader with a full queue of connections answers EAGAIN: try again
    // until the time is up.
    while (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN && msLeft(deadline) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // EAGAIN at this point means that a reader exists but its queue stayed full; other errors,
        // such as a missing socket file, count as nobody listening.
        return errno == EAGAIN ? HandOver::NoAnswer : HandOver::NoReader;
    }

    const std::string bytes = EncodeChannelRequest(request);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a connection closed by the reader into an error return; the default
        // SIGPIPE would end the process. A send may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(socket.fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && waitFor(socket.fd(), POLLOUT, deadline))
            continue;
        return HandOver::NoAnswer;
    }

    std::string answer;
    char buffer[16];
    // The answer may come in pieces, such as "o" and then "k\n". If the reader closes before three
    // bytes are in, the short text fails the final comparison and gives NoAnswer.
    while (answer.size() < 3) {
        if (!waitFor(socket.fd(), POLLIN, deadline))
            return HandOver::NoAnswer;
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof(buffer), 0);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return HandOver::NoAnswer;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    // Searching backwards from position 0 tests the beginning only, so bytes after "ok\n" do no
    // harm.
    return answer.rfind("ok\n", 0) == 0 ? HandOver::Taken : HandOver::NoAnswer;
}

} // namespace tav

#pragma once

#include "host/api/RemoteCommand.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// The running reader listens on a Unix socket in the user's runtime directory
// for what later starts of the program hand it: a command (--boss, --next, ...)
// or a book to open. One short message per connection, answered "ok".

// The directories of the socket and of the instance guard's lock, the
// preferred first: $XDG_RUNTIME_DIR alone when it is an absolute path to a
// directory of this user's that no one else may enter; otherwise
// ${TMPDIR:-/tmp}/tavrelo-<uid>, made for this user alone and checked the same
// way, unless another user made it first, and one in this user's cache
// ($XDG_CACHE_HOME or ~/.cache, "Tavrelo/run-<host>"). Empty when none is safe.
std::vector<std::string> ChannelDirectories();
// Where the reader listens: the first of them ("" for none).
std::string ChannelDirectory();
// Where the instance guard's lock is: the last of them, which no other user
// can make or take, whatever they do in the temporary directory.
std::string GuardDirectory();

// The socket's path for a guard name as InstanceGuard::socketName gives it
// (the user and the run directory are in it); "" when there is no safe
// directory or the path would not fit a socket address.
std::string ChannelPath(const std::string& guardName);

// A message: a command, or a book to open (an absolute native path). On the
// wire: the command's name, or "open", "\n" and the path; then a NUL byte.
struct ChannelRequest {
    std::optional<RemoteCommand> command; // empty: open book
    std::string book;
};

// No path is longer than PATH_MAX; longer messages are refused unread.
inline constexpr std::size_t kMaxChannelMessage = 4200;

std::string EncodeChannelRequest(const ChannelRequest& request);
// The request of one message (the bytes before its NUL); nothing for an
// unknown word, a missing or relative path, a stray argument, or a message
// that is too long.
std::optional<ChannelRequest> ParseChannelRequest(std::string_view message);

// True when the peer of a connected Unix socket runs as this process's user.
bool PeerIsThisUser(int fd);

enum class HandOver {
    Taken,    // the reader answered "ok"
    NoReader, // nothing listens at the path
    NoAnswer, // the reader refused the message or did not answer in time
};

// Sends one message to the reader listening at path, waiting at most
// timeoutMs for its answer.
HandOver SendToRunningReader(const std::string& path, const ChannelRequest& request, int timeoutMs);
// Sends it to the reader of a guard name, wherever of ChannelDirectories it
// listens.
HandOver SendToRunningReaderOf(const std::string& guardName, const ChannelRequest& request, int timeoutMs);

} // namespace tav

#pragma once

#include <string>

namespace tav {

// One reader per user: a lock (flock) on a file in the channel's directory,
// which is this user's alone, named after the user id (and the run directory).
// The kernel releases it whenever the process ends, however it ends, so a
// crashed or killed reader never blocks the next start, and no other user can
// take it. The reader's channel (InstanceChannel) is a socket of the same name
// beside it, made only by the holder of this guard.
class InstanceGuard {
public:
    InstanceGuard() = default;
    ~InstanceGuard() { release(); }
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // True when another process holds the guard; otherwise takes it. The name
    // holds the directory named by TAVRELO_HOME, when set, as directoryKey gives it.
    bool otherHolds(const std::string& name);
    void release();

    // The socket name for a guard: name, the user id and, when the run directory
    // was chosen explicitly (TAVRELO_HOME), that directory, since readers over
    // separate settings and history files do not disturb each other.
    static std::string socketName(const std::string& name, unsigned uid, const std::string& explicitHome);
    // socketName for this process: its user and its TAVRELO_HOME.
    static std::string socketNameHere(const std::string& name);
    // The text a run directory is known by in the guard's name: its canonical
    // path (links resolved, no "." or "..", no trailing "/"); "" for "".
    static std::string directoryKey(const std::string& directory);

private:
    int m_fd = -1;
};

} // namespace tav

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav {

// How a call on a shared place ended. Missing: the file or folder is not there
// (a first sync); Failed: the place could not be reached or refused.
enum class StoreStatus { Done, Missing, Failed };

struct StoreAnswer {
    StoreStatus status = StoreStatus::Failed;
    std::string error; // for the settings window's line: what failed, never a secret
};

// The files of a shared place as the position sync sees them: paths are
// relative to its "tavrelo-sync/" folder ("positions/<machine>.tsv"). Each
// call stands alone, so one store may be used from a worker thread while the
// GUI thread goes on; every call is bounded in time and in the bytes it takes.
class SyncStore {
public:
    virtual ~SyncStore() = default;
    // The names of the files in a folder (not its subfolders).
    virtual StoreAnswer list(const std::string& folder, std::vector<std::string>& names) = 0;
    // The whole file; Failed when it is longer than maxBytes.
    virtual StoreAnswer read(const std::string& path, std::string& bytes, std::size_t maxBytes) = 0;
    // Replaces the file as a whole: written to a temporary name beside it and
    // renamed over it, so a reader sees the old file or the new one. Missing
    // folders are made.
    virtual StoreAnswer writeWhole(const std::string& path, const std::string& bytes) = 0;
};

// Where positions are shared: a folder a sync program keeps the same on every
// machine, or a WebDAV address ("https://host/dav/") with a user and password.
struct SyncPlace {
    std::string folder;
    std::string url;
    std::string user;
    std::string password;
};

// What the position sync asks of the system.
class SyncServices {
public:
    virtual ~SyncServices() = default;
    // The wall clock in milliseconds since 1970 (UTC).
    virtual std::int64_t wallClockMs() const = 0;
    // A store over a WebDAV address; nullptr when this host has no HTTP client.
    virtual std::unique_ptr<SyncStore> webDavStore(const SyncPlace& place) = 0;
    // Runs work on a worker thread after delayMs, then done on the GUI thread.
    // work must not touch the program's state; done may. When the program ends
    // first, done is dropped (work is finished or abandoned by the host).
    virtual void runInBackground(std::function<void()> work, std::function<void()> done, int delayMs = 0) = 0;
    // At the end of the program: waits for the work running now (each store
    // call is bounded in time); runs not yet started and every done are dropped.
    virtual void finishBackground() = 0;
    // The WebDAV password kept for user at url, from the desktop's secret
    // store or the program's own 0600 file; "" when none.
    virtual std::string loadPassword(const std::string& url, const std::string& user) = 0;
    virtual bool savePassword(const std::string& url, const std::string& user,
                              const std::string& password) = 0;
};

} // namespace tav

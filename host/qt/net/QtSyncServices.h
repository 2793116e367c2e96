#pragma once

#include "host/api/SyncServices.h"

#include <QObject>

#include <list>
#include <mutex>
#include <thread>

namespace tav {

// The position sync's services on the Qt host: the system clock, a worker
// thread per run (done comes back through the GUI thread's event loop),
// WebDAV over libcurl and the password store.
class QtSyncServices final : public SyncServices {
public:
    explicit QtSyncServices(std::string runDirectory) : m_runDirectory(std::move(runDirectory)) {}
    ~QtSyncServices() override;

    std::int64_t wallClockMs() const override;
    std::unique_ptr<SyncStore> webDavStore(const SyncPlace& place) override;
    void runInBackground(std::function<void()> work, std::function<void()> done, int delayMs) override;
    void finishBackground() override;
    std::string loadPassword(const std::string& url, const std::string& user) override;
    bool savePassword(const std::string& url, const std::string& user, const std::string& password) override;

private:
    void start(std::function<void()> work, std::function<void()> done);
    void joinFinished();

    std::string m_runDirectory;
    QObject m_context; // lives on the GUI thread; done runs through it
    std::mutex m_lock;
    struct Worker {
        std::thread thread;
        bool finished = false;
    };
    std::list<Worker> m_workers;
    bool m_ending = false;
};

} // namespace tav

/*
 * Runs each piece of background work on a thread of its own and posts its completion to the thread
 * of m_context. m_lock guards the worker list and the finished flags; finished threads are joined
 * when the next one starts, the others in finishBackground. Passwords go to the secret store
 * first, with the password file as the fallback.
 */
#include "host/qt/net/QtSyncServices.h"

#include "host/files/PasswordFile.h"
#include "host/qt/net/SecretStore.h"
#include "host/qt/net/WebDavStore.h"

#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

namespace tav {

QtSyncServices::~QtSyncServices() {
    finishBackground();
}

std::int64_t QtSyncServices::wallClockMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<SyncStore> QtSyncServices::webDavStore(const SyncPlace& place) {
    return std::make_unique<WebDavStore>(place);
}

void QtSyncServices::runInBackground(std::function<void()> work, std::function<void()> done, int delayMs) {
    if (m_ending)
        return;
    if (delayMs <= 0) {
        start(std::move(work), std::move(done));
        return;
    }
    // m_ending is asked again because finishBackground may have run during the delay.
    QTimer::singleShot(delayMs, &m_context, [this, work = std::move(work), done = std::move(done)]() mutable {
        if (!m_ending)
            start(std::move(work), std::move(done));
    });
}

void QtSyncServices::start(std::function<void()> work, std::function<void()> done) {
    // Must come before the lock is taken: joinFinished locks m_lock itself, and a std::mutex
    // cannot be locked twice by one thread.
    joinFinished();
    std::lock_guard hold(m_lock);
    Worker& worker = m_workers.emplace_back();
    // The lock is held until thread is assigned, so the worker cannot be marked finished before
    // there is a thread to join. The captured reference stays valid because list nodes keep their
    // address, even when spliced.
    worker.thread = std::thread([this, &worker, work = std::move(work), done = std::move(done)]() mutable {
        // Below the GUI thread: a run never takes processor time from a page.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        work();
        {
            std::lock_guard finished(m_lock);
            worker.finished = true;
            if (m_ending)
                return;
        }
        QMetaObject::invokeMethod(
            &m_context,
            [this, done = std::move(done)] {
                // finishBackground may run between the posting and this call, hence the second
                // check.
                if (!m_ending && done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

void QtSyncServices::joinFinished() {
    std::list<Worker> finished;
    {
        std::lock_guard hold(m_lock);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            auto next = std::next(it);
            if (it->finished)
                finished.splice(finished.end(), m_workers, it);
            it = next;
        }
    }
    for (Worker& worker : finished)
        if (worker.thread.joinable())
            worker.thread.join();
}

void QtSyncServices::finishBackground() {
    std::list<Worker> all;
    {
        std::lock_guard hold(m_lock);
        m_ending = true;
        all.splice(all.end(), m_workers);
    }
    // Joined without the lock: a worker needs m_lock to mark itself finished, so holding it here
    // would deadlock.
    for (Worker& worker : all)
        if (worker.thread.joinable())
            worker.thread.join();
}

// The desktop's secret store first; the 0600 file where none answers. A
// password the store took leaves the file.
std::string QtSyncServices::loadPassword(const std::string& url, const std::string& user) {
    // An empty secret counts as none, so the file is read then too.
    if (const std::optional<std::string> kept = LookUpSecret(url, user); kept && !kept->empty())
        return *kept;
    return ReadPasswordFile(m_runDirectory, url, user);
}

bool QtSyncServices::savePassword(const std::string& url, const std::string& user,
                                  const std::string& password) {
    if (StoreSecret(url, user, password)) {
        WritePasswordFile(m_runDirectory, url, user, {});
        return true;
    }
    return WritePasswordFile(m_runDirectory, url, user, password);
}

} // namespace tav

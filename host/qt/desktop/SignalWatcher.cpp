/*
 * The signal handler only writes a byte into a socket pair; the notifier on its other end runs
 * drain() from the Qt event loop, where emitting a signal is allowed. The pair is global, so one
 * watcher may exist at a time.
 */
#include "host/qt/desktop/SignalWatcher.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tav {
namespace {

int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; a full pipe already means "end".
    [[maybe_unused]] ssize_t n = ::write(g_pipe[0], &byte, 1);
}

} // namespace

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::drain);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

SignalWatcher::~SignalWatcher() {
    // Handlers go before the descriptors, or a late signal could write to a closed or reused one.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SignalWatcher::drain() {
    char buffer[16];
    // Bytes of several signals are emptied together and give one endRequested().
    while (::read(g_pipe[1], buffer, sizeof buffer) > 0) {
    }
    emit endRequested();
}

} // namespace tav

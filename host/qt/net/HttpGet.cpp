/*
 * Fetches a small resource over HTTP while the calling thread goes on handling its window events,
 * and starts detached programs. A QTimer steps the CurlTransfer inside a nested QEventLoop, so the
 * caller waits but its events do not.
 */
#include "host/qt/net/HttpGet.h"

#include "host/files/NativePath.h"
#include "host/qt/net/CurlTransfer.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace tav {

namespace {

// How often the transfer is moved on while the window is served.
constexpr int kStepMs = 10;

} // namespace

std::string HttpGet(const std::string& url, int timeoutMs, std::size_t maxBytes,
                    const std::function<bool()>& stop) {
    std::string body;
    int status = 0;
    CurlTransfer transfer;
    // The callbacks write to body and status by reference; both are declared before transfer and
    // so outlive it.
    const bool started = transfer.start(
        url, SmallResourceLimits(timeoutMs, maxBytes), 0,
        [&status](int answered, const CurlTransfer::Headers&) {
            status = answered;
            return status == 200; // an error page is not read
        },
        [&body](const char* bytes, std::size_t size) {
            body.append(bytes, size);
            return true;
        },
        stop);
    if (!started)
        return {};
    // A transfer that ends in this first step skips the loop and its 10 ms tick.
    if (transfer.step(0) == TransferEnd::Running) {
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (transfer.step(0) != TransferEnd::Running)
                loop.quit();
        });
        tick.start(kStepMs);
        loop.exec();
    }
    // A 204 or a body cut short gives "", and so does an empty 200.
    return transfer.end() == TransferEnd::Complete && status == 200 ? body : std::string();
}

bool StartDetached(const std::string& path, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(NativePath(argument));
    return QProcess::startDetached(QString::fromStdString(NativePath(path)), list);
}

} // namespace tav

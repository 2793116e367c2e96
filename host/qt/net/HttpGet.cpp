#include "host/qt/net/HttpGet.h"

#include "host/files/NativePath.h"
#include "host/qt/common/QtText.h"
#include "host/qt/net/HttpAnswer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

namespace tav {
namespace {

constexpr int kMaxRedirects = 5;
constexpr int kStopPollMs = 50;

bool fetchable(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QByteArray requestFor(const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += "?" + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = "[" + host + "]"; // an IPv6 address
    if (url.port() != -1)
        host += ":" + QByteArray::number(url.port());
    return "GET " + target + " HTTP/1.1\r\nHost: " + host +
           "\r\nUser-Agent: Tavrelo\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

// One request and its answer, its bytes (status line and headers included)
// counted as they arrive: nothing complete when the answer grows beyond
// maxBytes, the time runs out, stop() says so, or the connection fails before
// the answer ends.
HttpAnswer exchange(const QUrl& url, const QElapsedTimer& clock, int timeoutMs, std::size_t maxBytes,
                    const std::function<bool()>& stop) {
    QSslSocket socket;
    socket.setReadBufferSize(static_cast<qint64>(maxBytes) + 1);
    QByteArray bytes;
    HttpAnswer answer;
    QEventLoop loop;
    bool ended = false;
    auto finish = [&](bool closed, bool failed) {
        if (ended)
            return;
        ended = true;
        if (!failed)
            answer = ParseHttpAnswer(bytes, closed);
        loop.quit();
    };
    QObject::connect(&socket, &QSslSocket::connected, &loop, [&] {
        if (url.scheme() == QLatin1String("http"))
            socket.write(requestFor(url));
    });
    QObject::connect(&socket, &QSslSocket::encrypted, &loop, [&] { socket.write(requestFor(url)); });
    QObject::connect(&socket, &QSslSocket::readyRead, &loop, [&] {
        bytes += socket.read(static_cast<qint64>(maxBytes) + 1 - bytes.size());
        if (static_cast<std::size_t>(bytes.size()) > maxBytes)
            finish(false, true);
        else if (ParseHttpAnswer(bytes, false).complete)
            finish(false, false);
    });
    // A server that closes after its answer has said all it had.
    QObject::connect(&socket, &QSslSocket::disconnected, &loop, [&] { finish(true, false); });
    QObject::connect(&socket, &QSslSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        finish(true, error != QAbstractSocket::RemoteHostClosedError);
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (clock.elapsed() >= timeoutMs || (stop && stop()))
            finish(false, true);
    });
    tick.start(kStopPollMs);

    const quint16 port = static_cast<quint16>(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    if (url.scheme() == QLatin1String("https"))
        socket.connectToHostEncrypted(url.host(), port);
    else
        socket.connectToHost(url.host(), port);
    if (!ended)
        loop.exec();
    socket.abort();
    return answer;
}

} // namespace

std::string HttpGet(const std::string& url, int timeoutMs, std::size_t maxBytes,
                    const std::function<bool()>& stop) {
    QUrl address(FromUtf8(url), QUrl::StrictMode);
    QElapsedTimer clock;
    clock.start();
    // Redirects are followed within the same time, never from https to http.
    for (int hop = 0; hop <= kMaxRedirects && fetchable(address); ++hop) {
        const HttpAnswer parsed = exchange(address, clock, timeoutMs, maxBytes, stop);
        if (!parsed.complete)
            return {};
        if (parsed.status == 200)
            return parsed.body.toStdString();
        if (parsed.location.isEmpty() || parsed.status < 300 || parsed.status > 399)
            return {};
        const QUrl next = address.resolved(QUrl(QString::fromLatin1(parsed.location)));
        if (address.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https"))
            return {};
        address = next;
    }
    return {};
}

bool StartDetached(const std::string& path, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(NativePath(argument));
    return QProcess::startDetached(QString::fromStdString(NativePath(path)), list);
}

} // namespace tav

#include "host/qt/desktop/ChannelServer.h"

#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace tav {

ChannelServer::ChannelServer(Handler handler) : m_handler(std::move(handler)) {
    m_clock.start();
    m_again.setSingleShot(true);
    QObject::connect(&m_again, &QTimer::timeout, this, [this] { takeConnections(); });
    // The answers come first: while clients are waiting to be heard (held,
    // or queued for a place), the requests wait, up to kDeferMs; then one
    // request per turn of the event loop.
    QObject::connect(&m_run, &QTimer::timeout, this, [this] {
        if (m_requests.empty()) {
            m_run.stop();
            return;
        }
        if (clientsWaiting() && m_clock.elapsed() - m_requests.front().first < kDeferMs) {
            m_run.start(kDeferStepMs);
            return;
        }
        m_run.start(0);
        const ChannelRequest request = std::move(m_requests.front().second);
        m_requests.pop_front();
        m_handler(request);
    });
}

bool ChannelServer::listen(const std::string& path) {
    close();
    if (path.empty())
        return false;
    const QString name = QFile::decodeName(path.c_str());
    QLocalServer::removeServer(name);
    if (!m_server.listen(name))
        return false;
    // The directory is this user's alone already; the socket says so too.
    ::chmod(path.c_str(), 0600);
    QObject::connect(&m_server, &QLocalServer::newConnection, this, [this] { takeConnections(); });
    return true;
}

void ChannelServer::close() {
    if (!m_server.isListening())
        return;
    QObject::disconnect(&m_server, nullptr, this, nullptr);
    // QLocalServer::close() removes the socket file too.
    m_server.close();
}

namespace {

void cutOff(QLocalSocket* client) {
    client->abort();
    client->deleteLater();
}

} // namespace

bool ChannelServer::spoke(QLocalSocket* client) const {
    const auto heard = m_heard.find(client);
    if ((heard != m_heard.end() && heard->second.spoke) || client->bytesAvailable() > 0)
        return true;
    char byte = 0;
    return ::recv(static_cast<int>(client->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

QLocalSocket* ChannelServer::oldestSilent() const {
    for (QLocalSocket* client : m_clients)
        if (m_clock.elapsed() - m_heard.at(client).since >= kSilenceMs && !spoke(client))
            return client;
    return nullptr;
}

int ChannelServer::silentCount() const {
    return static_cast<int>(
        std::count_if(m_clients.begin(), m_clients.end(), [this](QLocalSocket* c) { return !spoke(c); }));
}

bool ChannelServer::clientsWaiting() const {
    if (m_server.hasPendingConnections())
        return true;
    // Held clients that are talking, or may be about to; not the silent ones
    // a flood leaves behind.
    for (const auto& [client, heard] : m_heard)
        if (!heard.answered && (heard.spoke || m_clock.elapsed() - heard.since < kSilenceMs))
            return true;
    // Connections the kernel holds for the server to accept.
    pollfd listening{static_cast<int>(m_server.socketDescriptor()), POLLIN, 0};
    return listening.fd >= 0 && ::poll(&listening, 1, 0) > 0 && (listening.revents & POLLIN);
}

bool ChannelServer::pushOutSilent() {
    QLocalSocket* silent = oldestSilent();
    if (!silent) {
        if (!m_again.isActive())
            m_again.start(kSilenceMs);
        return false;
    }
    m_clients.erase(std::find(m_clients.begin(), m_clients.end(), silent));
    m_heard.erase(silent);
    cutOff(silent);
    return true;
}

void ChannelServer::takeConnections() {
    for (;;) {
        while (silentCount() > kMaxSilentClients && pushOutSilent()) {
        }
        // Full: room is made only by a client that has said nothing. When
        // all are talking, the rest wait in the queue for one to end.
        if (m_clients.size() >= static_cast<std::size_t>(kMaxClients) && !pushOutSilent())
            return;
        QLocalSocket* client = m_server.nextPendingConnection();
        if (!client)
            return;
        if (!PeerIsThisUser(static_cast<int>(client->socketDescriptor()))) {
            cutOff(client);
            continue;
        }
        serve(client);
    }
}

void ChannelServer::serve(QLocalSocket* client) {
    m_clients.push_back(client);
    m_heard[client] = {m_clock.elapsed(), false};
    QObject::connect(client, &QObject::destroyed, this, [this, client] {
        m_heard.erase(client);
        const auto at = std::find(m_clients.begin(), m_clients.end(), client);
        if (at == m_clients.end())
            return;
        m_clients.erase(at);
        // A place is free for a client waiting in the queue.
        QMetaObject::invokeMethod(
            this, [this] { takeConnections(); }, Qt::QueuedConnection);
    });
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // A client that has not said its piece in time is cut off.
    QTimer::singleShot(kClientDeadlineMs, client, [client] { cutOff(client); });
    client->setReadBufferSize(static_cast<qint64>(kMaxChannelMessage));
    auto message = std::make_shared<std::string>();
    const auto read = [this, client, message] {
        if (message->find('\0') != std::string::npos)
            return; // heard already
        const QByteArray bytes = client->read(static_cast<qint64>(kMaxChannelMessage - message->size()));
        if (!bytes.isEmpty())
            m_heard[client].spoke = true;
        message->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const std::size_t end = message->find('\0');
        if (end == std::string::npos) {
            if (message->size() >= kMaxChannelMessage)
                cutOff(client);
            return;
        }
        const std::optional<ChannelRequest> request =
            ParseChannelRequest(std::string_view(*message).substr(0, end));
        if (!request) {
            cutOff(client);
            return;
        }
        QObject::disconnect(client, &QLocalSocket::readyRead, nullptr, nullptr);
        client->write("ok\n", 3);
        client->flush(); // the answer goes out before the action runs
        client->disconnectFromServer();
        // Carried out from the event loop: an action may open a dialog, which
        // must not run inside this connection's handler.
        m_heard[client].answered = true;
        m_requests.emplace_back(m_clock.elapsed(), *request);
        if (!m_run.isActive())
            m_run.start(0);
    };
    QObject::connect(client, &QLocalSocket::readyRead, client, read);
    // A client that waited in the queue may have said its piece there, to no
    // one: what it sent is read now.
    if (client->bytesAvailable() > 0)
        QMetaObject::invokeMethod(client, read, Qt::QueuedConnection);
}

} // namespace tav

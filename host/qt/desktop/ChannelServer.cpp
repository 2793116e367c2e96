#include "host/qt/desktop/ChannelServer.h"

#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

namespace tav {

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

void ChannelServer::takeConnections() {
    while (QLocalSocket* client = m_server.nextPendingConnection()) {
        if (!PeerIsThisUser(static_cast<int>(client->socketDescriptor()))) {
            client->abort();
            client->deleteLater();
            continue;
        }
        if (m_clients.size() >= static_cast<std::size_t>(kMaxClients)) {
            QLocalSocket* oldest = m_clients.front();
            m_clients.pop_front();
            oldest->abort();
            oldest->deleteLater();
        }
        serve(client);
    }
}

void ChannelServer::serve(QLocalSocket* client) {
    m_clients.push_back(client);
    QObject::connect(client, &QObject::destroyed, this, [this, client] {
        const auto at = std::find(m_clients.begin(), m_clients.end(), client);
        if (at != m_clients.end())
            m_clients.erase(at);
    });
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // A client that has not said its piece in time is cut off.
    QTimer::singleShot(kClientDeadlineMs, client, [client] {
        client->abort();
        client->deleteLater();
    });
    client->setReadBufferSize(static_cast<qint64>(kMaxChannelMessage));
    auto message = std::make_shared<std::string>();
    QObject::connect(client, &QLocalSocket::readyRead, client, [this, client, message] {
        const QByteArray bytes = client->read(static_cast<qint64>(kMaxChannelMessage - message->size()));
        message->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const std::size_t end = message->find('\0');
        if (end == std::string::npos) {
            if (message->size() >= kMaxChannelMessage) {
                client->abort();
                client->deleteLater();
            }
            return;
        }
        const std::optional<ChannelRequest> request =
            ParseChannelRequest(std::string_view(*message).substr(0, end));
        if (!request) {
            client->abort();
            client->deleteLater();
            return;
        }
        QObject::disconnect(client, &QLocalSocket::readyRead, nullptr, nullptr);
        client->write("ok\n", 3);
        client->flush(); // the answer goes out before the action runs
        client->disconnectFromServer();
        // Carried out from the event loop: an action may open a dialog, which
        // must not run inside this connection's handler.
        QTimer::singleShot(0, this, [this, request = *request] { m_handler(request); });
    });
}

} // namespace tav

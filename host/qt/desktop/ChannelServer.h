#pragma once

#include "host/instance/InstanceChannel.h"

#include <QLocalServer>
#include <QObject>
#include <deque>
#include <functional>
#include <string>

class QLocalSocket;

namespace tav {

// The running reader's end of the channel: takes one short message per
// connection from processes of its own user, answers "ok" and hands the request
// on from the event loop, after the connection is done with. A client that
// sends garbage, too much or nothing at all is cut off; one of another user is
// cut off at once. A flood of clients never holds more than a few connections:
// a new client pushes out the oldest, so the next honest one is always heard.
class ChannelServer final : public QObject {
public:
    using Handler = std::function<void(const ChannelRequest&)>;

    // How long a client has for its message, and how many may talk at once.
    static constexpr int kClientDeadlineMs = 2000;
    static constexpr int kMaxClients = 8;

    explicit ChannelServer(Handler handler) : m_handler(std::move(handler)) {}
    ~ChannelServer() override { close(); }

    // Listens at path, replacing what a killed reader left there: only the
    // holder of the instance guard listens, so nothing else can be there.
    // The socket is for this user alone. False when it cannot listen.
    bool listen(const std::string& path);
    // Stops listening and removes the socket.
    void close();

    int clientsOpen() const { return static_cast<int>(m_clients.size()); }

private:
    void takeConnections();
    void serve(QLocalSocket* client);

    Handler m_handler;
    // The connections being heard, oldest first. (Before the server, which
    // owns them: they tell this list when they go, also as it goes.)
    std::deque<QLocalSocket*> m_clients;
    QLocalServer m_server;
};

} // namespace tav

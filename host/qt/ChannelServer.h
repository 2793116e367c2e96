#pragma once

#include "host/instance/InstanceChannel.h"

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <string>

namespace tav {

// The running reader's end of the channel: takes one short message per
// connection from processes of its own user, answers "ok" and hands the request
// on from the event loop, after the connection is done with. A client that
// sends garbage, too much or nothing at all is cut off; one of another user is
// cut off at once; a flood of clients never holds more than a few connections.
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

    int clientsOpen() const { return m_clients; }

private:
    void takeConnections();

    Handler m_handler;
    QLocalServer m_server;
    int m_clients = 0;
};

} // namespace tav

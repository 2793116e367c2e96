#pragma once

#include "host/instance/InstanceChannel.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

class QLocalSocket;

namespace tav {

// The running reader's end of the channel: takes one short message per
// connection from processes of its own user, answers "ok" and hands the request
// on from the event loop, after the connection is done with. A client that
// sends garbage, too much or nothing at all is cut off; one of another user is
// cut off at once. A burst of honest clients is heard in full: one that has
// sent something is never pushed out, and those beyond kMaxClients wait in the
// queue of connections until a place is free. Only clients that have said
// nothing for kSilenceMs are pushed out, the oldest first, once more than
// kMaxSilentClients are held or all places are taken: a flood of them never
// shuts out the next honest one, and an honest one that the scheduler holds
// between its connect and its message is not taken for silent.
class ChannelServer final : public QObject {
public:
    using Handler = std::function<void(const ChannelRequest&)>;

    // How long a client has for its message; how many are heard at once, and
    // how many of them may have said nothing.
    static constexpr int kClientDeadlineMs = 2000;
    static constexpr int kMaxClients = 64;
    static constexpr int kMaxSilentClients = 8;
    static constexpr int kSilenceMs = 500;
    // How long the requests may wait for the clients still to be heard.
    static constexpr int kDeferMs = 1000;
    static constexpr int kDeferStepMs = 5;

    explicit ChannelServer(Handler handler);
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
    // Whether a client has sent anything, read or still in the socket.
    bool spoke(QLocalSocket* client) const;
    // The oldest client that has said nothing for kSilenceMs, or null.
    QLocalSocket* oldestSilent() const;
    int silentCount() const;
    // Whether clients are held that are talking (or connected less than
    // kSilenceMs ago) and have no answer yet, or wait to be taken.
    bool clientsWaiting() const;
    // Cuts off the oldest silent client; false when none may go yet (and
    // takeConnections runs again when one may).
    bool pushOutSilent();

    Handler m_handler;
    // The connections being heard, oldest first, and those of them whose
    // bytes have been read. (Before the server, which owns them: they tell
    // these when they go, also as it goes.)
    std::deque<QLocalSocket*> m_clients;
    struct Heard {
        qint64 since = 0; // when it was taken, on m_clock
        bool spoke = false;
        bool answered = false;
    };
    std::unordered_map<QLocalSocket*, Heard> m_heard;
    QElapsedTimer m_clock;
    QTimer m_again;
    // Requests answered and not yet carried out, in their order, with when
    // they were answered (on m_clock).
    std::deque<std::pair<qint64, ChannelRequest>> m_requests;
    QTimer m_run;
    QLocalServer m_server;
};

} // namespace tav

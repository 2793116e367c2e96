// The channel between a running reader and later starts: the message format,
// the client, and the server's manners with clients that are not honest.
#include "host/instance/InstanceChannel.h"
#include "host/instance/InstanceGuard.h"
#include "host/qt/desktop/ChannelServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <cstddef>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tav {

namespace {

// Runs the event loop until done() or four seconds have passed.
template <typename F> bool pumpUntil(F done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A raw client: connects, sends bytes, and tells what came back.
class RawClient {
public:
    explicit RawClient(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    // What the server sent first, waiting up to 3 s for it, from a thread
    // other than the server's.
    std::string waitAnswer() {
        const timeval wait{3, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        char buffer[16];
        const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }
    void send(const std::string& bytes) {
        ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // What the server sent before it closed the connection ("" for nothing),
    // with the event loop running meanwhile; "open" while it keeps it open.
    std::string answer() {
        std::string got;
        bool closed = false;
        pumpUntil([&] {
            char buffer[64];
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0)
                got.append(buffer, static_cast<std::size_t>(n));
            closed = n == 0 || (n < 0 && errno != EAGAIN);
            return closed;
        });
        return closed ? got : "open";
    }

private:
    int m_fd;
    bool m_connected = false;
};

struct ChannelFixture : ::testing::Test {
    test::TempDir dir;
    std::string path = dir.file("channel");
    std::vector<ChannelRequest> heard;
    ChannelServer server{[this](const ChannelRequest& r) { heard.push_back(r); }};

    // Sends as "tavrelo --next" does, from another thread, while this one serves.
    HandOver send(const ChannelRequest& request) {
        const std::size_t before = heard.size();
        auto result =
            std::async(std::launch::async, [&] { return SendToRunningReader(path, request, 3000); });
        pumpUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        const HandOver h = result.get();
        // The request is handed on from the event loop, after the clients
        // still to be heard.
        if (h == HandOver::Taken)
            pumpUntil([&] { return heard.size() > before; });
        return h;
    }
};

} // namespace

TEST(ChannelMessage, OnlyKnownWordsAndAbsolutePathsPass) {
    struct Case {
        std::string message;
        bool valid;
    };
    const Case cases[] = {
        {"boss", true},
        {"history", true},
        {"open\n/books/a b\nc.txt", true}, // a path may hold a line break
        {"open\n/\xb5\xbc\xc0\xc0.txt", true},
        {"", false},
        {"bos", false},
        {"BOSS", false},
        {"boss\n", false},
        {"boss\n/a.txt", false},
        {"open", false},
        {"open\n", false},
        {"open\nbooks/a.txt", false},
        {"open\n/" + std::string(5000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 40));
        EXPECT_EQ(ParseChannelRequest(c.message).has_value(), c.valid);
    }
    const ChannelRequest book{std::nullopt, "/books/a\nb.txt"};
    std::string wire = EncodeChannelRequest(book);
    ASSERT_EQ(wire.back(), '\0');
    wire.pop_back();
    EXPECT_EQ(ParseChannelRequest(wire)->book, book.book);
    EXPECT_EQ(EncodeChannelRequest({RemoteCommand::NextPage, {}}), std::string("next\0", 5));
}

TEST_F(ChannelFixture, ACommandAndABookReachTheReader) {
    ASSERT_TRUE(server.listen(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(send({RemoteCommand::Boss, {}}), HandOver::Taken);
    EXPECT_EQ(send({std::nullopt, "/books/a.txt"}), HandOver::Taken);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].command, RemoteCommand::Boss);
    EXPECT_EQ(heard[1].book, "/books/a.txt");

    server.close();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(send({RemoteCommand::Boss, {}}), HandOver::NoReader);
}

// A reader killed with SIGKILL leaves its socket file; the next one listens there.
TEST_F(ChannelFixture, ASocketLeftByAKilledReaderMakesWay) {
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    EXPECT_EQ(SendToRunningReader(path, {RemoteCommand::Boss, {}}, 1000), HandOver::NoReader);
    ASSERT_TRUE(server.listen(path));
    EXPECT_EQ(send({RemoteCommand::Show, {}}), HandOver::Taken);
}

TEST_F(ChannelFixture, GarbageAndOversizedMessagesGetNoAnswer) {
    ASSERT_TRUE(server.listen(path));
    for (const std::string& bytes :
         {std::string("\xff\xfe\x01garbage\n", 11) + '\0', std::string("open\nrelative.txt") + '\0',
          std::string(kMaxChannelMessage + 10, 'x')}) {
        RawClient client(path);
        ASSERT_TRUE(client.connected());
        client.send(bytes);
        EXPECT_EQ(client.answer(), "");
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(send({RemoteCommand::NextPage, {}}), HandOver::Taken);
}

// Clients that connect and say nothing hold a few places at most; the next
// honest client is heard at once.
TEST_F(ChannelFixture, SilentClientsHoldNoOneUp) {
    ASSERT_TRUE(server.listen(path));
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 3 * ChannelServer::kMaxSilentClients; ++i)
        silent.push_back(std::make_unique<RawClient>(path));
    pumpUntil([&] { return server.clientsOpen() == ChannelServer::kMaxSilentClients; });
    EXPECT_EQ(server.clientsOpen(), ChannelServer::kMaxSilentClients);
    EXPECT_EQ(send({RemoteCommand::NextPage, {}}), HandOver::Taken);
    ASSERT_EQ(heard.size(), 1u);
    // And the last of them is cut off when its time is up.
    EXPECT_EQ(silent.back()->answer(), "");
}

// Many commands at once, as from a key held down or a script on a loaded
// machine: each client connects, is held up a moment by the scheduler, then
// says its word. Every one is heard; none is taken for silent meanwhile.
TEST_F(ChannelFixture, ABurstOfCommandsIsHeardInFull) {
    ASSERT_TRUE(server.listen(path));
    constexpr int kBurst = 200;
    auto results = std::async(std::launch::async, [&] {
        std::vector<std::future<bool>> sends;
        for (int i = 0; i < kBurst; ++i)
            sends.push_back(std::async(std::launch::async, [&] {
                RawClient client(path);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                client.send(std::string("next\0", 5));
                return client.waitAnswer() == "ok\n";
            }));
        int taken = 0;
        for (auto& send : sends)
            taken += send.get();
        return taken;
    });
    pumpUntil([&] { return results.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(results.get(), kBurst);
    pumpUntil([&] { return heard.size() == static_cast<std::size_t>(kBurst); });
    EXPECT_EQ(heard.size(), static_cast<std::size_t>(kBurst));
}

// Clients that send their message slowly (a byte every 0.3 s, well within
// their time) are never pushed out by the ones that come after them, however
// many, while silent ones are.
TEST_F(ChannelFixture, SlowTalkersAreHeardAmongSilentOnes) {
    ASSERT_TRUE(server.listen(path));
    constexpr int kSlow = 20;
    auto answers = std::async(std::launch::async, [&] {
        std::vector<std::unique_ptr<RawClient>> slow, silent;
        const std::string message("next\0", 5);
        for (char byte : message) {
            for (int i = 0; i < kSlow; ++i) {
                if (slow.size() < static_cast<std::size_t>(kSlow))
                    slow.push_back(std::make_unique<RawClient>(path));
                slow[static_cast<std::size_t>(i)]->send(std::string(1, byte));
                silent.push_back(std::make_unique<RawClient>(path));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        int ok = 0;
        for (auto& client : slow)
            ok += client->waitAnswer() == "ok\n";
        return ok;
    });
    pumpUntil([&] { return answers.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(answers.get(), kSlow);
    pumpUntil([&] { return heard.size() == static_cast<std::size_t>(kSlow); });
    EXPECT_EQ(heard.size(), static_cast<std::size_t>(kSlow));
}

// A process of another user that reaches the socket is cut off unheard.
TEST_F(ChannelFixture, AnotherUserIsNotHeard) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a client as another user";
    ASSERT_TRUE(server.listen(path));
    // Opened up, so only the credentials of the peer keep the other user out.
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(path.c_str(), 0666);
    const pid_t child = ::fork();
    if (child == 0) { // raw calls only: no Qt in the forked copy
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(4);
        ::send(fd, "boss", 5, MSG_NOSIGNAL);
        const timeval wait{3, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        char buffer[8];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        ::_exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : n > 0 ? 5 : 6); // 0: cut off unheard
    }
    int status = 0;
    pumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.empty());
}

TEST(ChannelDirectory, OnlyAPrivateDirectoryIsUsed) {
    test::TempDir runtime, temporary;
    test::ScopedEnv tmp("TMPDIR", temporary.path().c_str());
    const std::string fallback = temporary.path() + "/tavrelo-" + std::to_string(::getuid());

    ::chmod(runtime.path().c_str(), 0700);
    test::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().c_str());
    EXPECT_EQ(ChannelDirectory(), runtime.path());
    EXPECT_EQ(ChannelPath("myappname_Tavrelo-1000"), runtime.path() + "/myappname_Tavrelo-1000");
    ::chmod(runtime.path().c_str(), 0755); // others may enter it
    EXPECT_EQ(ChannelDirectory(), fallback);
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(ChannelDirectory(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(ChannelDirectory(), fallback);
    struct stat st {};
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ChannelPath(std::string(200, 'n')), ""); // too long for a socket address
}

// Another user on the machine makes the temporary directory's name ours
// would have, and binds the abstract socket name readers once locked on.
// Neither stops this user's reader: its guard and channel live in its cache,
// and a second reader of its own still finds the first.
TEST(ChannelDirectory, AnotherUserTakesNeitherTheGuardNorTheChannel) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0711);
    const std::string temporary = dir.file("tmp");
    ::mkdir(temporary.c_str(), 01777);
    ::chmod(temporary.c_str(), 01777);
    test::ScopedEnv tmp("TMPDIR", temporary.c_str());
    test::ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
    test::ScopedEnv cache("XDG_CACHE_HOME", dir.file("cache").c_str());
    const std::string name = "tavrelo-test-squatted-" + std::to_string(::getpid());
    const std::string guardName = InstanceGuard::socketNameHere(name);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) { // raw calls only: no Qt in the forked copy
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::mkdir((temporary + "/tavrelo-0").c_str(), 0777);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        guardName.copy(address.sun_path + 1, sizeof(address.sun_path) - 2);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + guardName.size());
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0)
            ::_exit(4);
        (void)!::write(ready[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    const std::string own = ChannelDirectory();
    EXPECT_EQ(own.rfind(dir.file("cache") + "/Tavrelo/run-", 0), 0u) << own;
    InstanceGuard first, second;
    EXPECT_FALSE(first.otherHolds(name));
    EXPECT_TRUE(second.otherHolds(name));
    std::vector<ChannelRequest> heard;
    ChannelServer server([&](const ChannelRequest& r) { heard.push_back(r); });
    ASSERT_TRUE(server.listen(ChannelPath(guardName)));
    const auto sendNext = [&] {
        const std::size_t before = heard.size();
        auto sent = std::async(std::launch::async, [&] {
            return SendToRunningReaderOf(guardName, {RemoteCommand::NextPage, {}}, 3000);
        });
        pumpUntil([&] { return heard.size() > before; });
        return sent.get();
    };
    EXPECT_EQ(sendNext(), HandOver::Taken);

    // The other user takes its directory away again: the temporary name is
    // free for ours now, but the reader that started meanwhile is still
    // found, and still the only one.
    ::kill(squatter, SIGKILL);
    ::waitpid(squatter, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(::rmdir((temporary + "/tavrelo-0").c_str()), 0);
    EXPECT_EQ(sendNext(), HandOver::Taken);
    EXPECT_EQ(ChannelDirectory(), temporary + "/tavrelo-0");
    InstanceGuard third;
    EXPECT_TRUE(third.otherHolds(name));
}

} // namespace tav

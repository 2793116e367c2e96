// The WebDAV client against real servers started here on loopback: lighttpd
// (mod_webdav) and Apache (mod_dav_fs), and a server of the test's own that
// answers 500, stalls, sends an endless body or redirects.
#include "host/qt/net/WebDavStore.h"
#include "sync/PositionsFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tav {

namespace {

// A program started in a process group of its own; its first output line is
// kept; the group is ended when the object goes.
class Server {
public:
    // Blocks until the program has printed a line or closed its output, so the line both tells
    // that the server is up and carries its address. A program that could not start leaves the
    // line empty, which callers check before using it.
    explicit Server(const std::string& command) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        // The child leads a new process group, so the shell and what it starts can be signalled
        // together. _exit is reached only if execl fails, and it skips the exit handlers copied
        // from the test.
        if (m_pid == 0) {
            ::setpgid(0, 0);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its write end by now; otherwise fgets would wait for ever on a
        // program that died without printing.
        FILE* in = ::fdopen(out[0], "r");
        char line[1024] = {};
        if (in && std::fgets(line, sizeof line, in))
            m_line = line;
        if (!m_line.empty() && m_line.back() == '\n')
            m_line.pop_back();
        // Left open until the end, because a server that writes again to a pipe without a reader
        // would be killed by SIGPIPE.
        m_out = in;
    }
    ~Server() {
        // m_pid stays -1 when pipe or fork fails, and -m_pid would then be 1 and name a single
        // foreign process. A real pid is negated to address the whole group.
        if (m_pid > 0) {
            ::kill(-m_pid, SIGTERM);
            // Gives the group time to shut down on SIGTERM before what remains is killed.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::kill(-m_pid, SIGKILL);
        }
        if (m_out)
            std::fclose(m_out);
    }
    const std::string& line() const { return m_line; }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    std::string m_line;
};

std::string source(const std::string& relative) {
    return std::string(TAVRELO_SOURCE_DIR) + "/" + relative;
}

// Expects address, user and password separated by white space, so none of them may contain a
// blank. A missing word leaves its field empty.
SyncPlace placeOf(const std::string& line) {
    std::istringstream words(line);
    SyncPlace place;
    words >> place.url >> place.user >> place.password;
    return place;
}

// The file as it stands after the given number of saves: each save adds one record and keeps those
// before it. Keys differ between machines while saves stays at or below 1000: machine 2, record 5
// gives 2005, written as 7d5 padded to 32 digits, then ":5".
PositionsFile machineFile(int machine, int saves) {
    PositionsFile file{"m" + std::to_string(machine), "pc" + std::to_string(machine), {}};
    for (int i = 0; i < saves; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, "%032x:%d", machine * 1000 + i, i);
        file.records.push_back({key, "书" + std::to_string(i), std::to_string(i), "", 'A', 1000 + i});
    }
    return file;
}

class RealServer : public ::testing::TestWithParam<const char*> {};

} // namespace

// Three machines saving thirty times each, all at once, each into its own
// file: every record of every machine is there afterwards, and a reader in
// the middle of it never sees half a file.
TEST_P(RealServer, ThreeMachinesSavingAtOnceLoseNothing) {
    test::TempDir dir;
    Server server("bash " + source("tests/e2e/webdav_servers.sh") + " " + GetParam() + " " + dir.path());
    ASSERT_FALSE(server.line().empty()) << "the server did not start";
    const SyncPlace place = placeOf(server.line());

    WebDavStore probe(place);
    std::vector<std::string> names;
    // Nothing creates the folder beforehand, so the first writeWhole has to cope with its absence;
    // the check on failed below covers that.
    EXPECT_EQ(probe.list("positions", names).status, StoreStatus::Missing);

    // The threads only count, and the checks wait until all are joined. Besides these counters
    // they share place, which they just read.
    std::atomic<int> torn{0}, failed{0};
    std::vector<std::thread> machines;
    for (int m = 0; m < 3; ++m) {
        machines.emplace_back([&, m] {
            // Each thread has a client of its own, as separate machines would.
            WebDavStore store(place);
            for (int save = 1; save <= 30; ++save) {
                if (store
                        .writeWhole("positions/m" + std::to_string(m) + ".tsv",
                                    FormatPositionsFile(machineFile(m, save)))
                        .status != StoreStatus::Done)
                    ++failed;
                // Read another machine's file meanwhile.
                std::string bytes;
                // Machine 2 reads m0. Its neighbour may not have saved yet, so only an answer of
                // Done is examined. The last byte is checked too, since a file cut short might
                // still parse.
                if (store.read("positions/m" + std::to_string((m + 1) % 3) + ".tsv", bytes, 1 << 20).status ==
                        StoreStatus::Done &&
                    (!ParsePositionsFile(bytes) || bytes.back() != '\n'))
                    ++torn;
            }
        });
    }
    for (std::thread& t : machines)
        t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0);

    ASSERT_EQ(probe.list("positions", names).status, StoreStatus::Done);
    // A server may list a folder in any order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"m0.tsv", "m1.tsv", "m2.tsv"})); // no temporary left
    int records = 0;
    for (const std::string& name : names) {
        std::string bytes;
        ASSERT_EQ(probe.read("positions/" + name, bytes, 1 << 20).status, StoreStatus::Done);
        const auto file = ParsePositionsFile(bytes);
        ASSERT_TRUE(file);
        records += static_cast<int>(file->records.size());
    }
    // Every save replaces the whole file, so each holds the 30 records of its last save, and 3 x
    // 30 is 90.
    EXPECT_EQ(records, 90);

    std::string bytes;
    EXPECT_EQ(probe.read("positions/none.tsv", bytes, 1024).status, StoreStatus::Missing);
    // Thirty keys of over 32 characters exceed 100 bytes by far; the limit gives a failure and not
    // a shortened file.
    EXPECT_EQ(probe.read("positions/m0.tsv", bytes, 100).status, StoreStatus::Failed); // beyond the limit
    SyncPlace wrong = place;
    wrong.password = "wrong";
    const StoreAnswer refused = WebDavStore(wrong).list("positions", names);
    EXPECT_EQ(refused.status, StoreStatus::Failed);
    EXPECT_EQ(refused.error.find(place.password), std::string::npos);
    // The message has to name the password (密码) as the cause without quoting the right one.
    EXPECT_NE(refused.error.find("密码"), std::string::npos) << refused.error;
}

INSTANTIATE_TEST_SUITE_P(WebDav, RealServer, ::testing::Values("lighttpd", "apache"));

TEST(WebDavStore, AMisbehavingServerFailsEveryCallWithinItsBounds) {
    // Started before the table because its port goes into the last row, and kept up for the whole
    // loop as the target of that redirect.
    Server elsewhere("python3 " + source("tests/host/qt/hostile_dav.py") + " 500");
    ASSERT_FALSE(elsewhere.line().empty());
    struct Case {
        // The mode is appended to the command line, so it may carry an argument after a blank;
        // error is a part of the message to look for.
        std::string mode, error;
    } cases[] = {
        {"500", "服务器错误 500"},
        {"stall", "超时"},
        {"huge", "过大"},
        {"headers", "过大"},
        {"redirect file:///etc", "转向"},
        {"redirect http://127.0.0.1:" + elsewhere.line(), "服务器错误 500"}, // followed, same scheme
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Server server("python3 " + source("tests/host/qt/hostile_dav.py") + " " + c.mode);
        ASSERT_FALSE(server.line().empty());
        SyncPlace place{{}, "http://127.0.0.1:" + server.line() + "/dav/", "reader", "s3cret"};
        WebDavStore store(place, {.connectMs = 1000, .totalMs = 1500, .caFile = {}});
        // Times all three calls together. Three full waits of 1500 ms would take 4500 ms and break
        // the limit of 3500 below.
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> names;
        std::string bytes;
        // The braces are filled from left to right before the loop starts, so all three calls have
        // been made when the first answer is checked.
        for (const StoreAnswer& answer :
             {store.list("positions", names), store.read("positions/a.tsv", bytes, 1 << 20),
              store.writeWhole("positions/a.tsv", "x")}) {
            EXPECT_EQ(answer.status, StoreStatus::Failed);
            EXPECT_NE(answer.error.find(c.error), std::string::npos) << answer.error;
            EXPECT_EQ(answer.error.find("s3cret"), std::string::npos);
        }
        // A server that keeps the client waiting costs one wait, not one per call.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
        // A failed call hands out nothing, not even the part of an oversized body that had
        // arrived.
        EXPECT_TRUE(names.empty());
        EXPECT_TRUE(bytes.empty());
    }
}

// An https address is never followed to plain http, where the password and
// the places would travel in the clear.
TEST(WebDavStore, RefusesARedirectFromHttpsToHttp) {
    test::TempDir dir;
    const std::string cert = dir.file("cert.pem");
    // The address is a bare IP, so the certificate must list it as an IP alternative name. Key and
    // certificate go into one file, which the client also gets as caFile, so that TLS succeeds and
    // the redirect is reached.
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                           cert + " -out " + cert + " >/dev/null 2>&1")
                              .c_str()),
              0);
    Server plain("python3 " + source("tests/host/qt/hostile_dav.py") + " 500");
    Server secure("DAV_CERT=" + cert + " python3 " + source("tests/host/qt/hostile_dav.py") +
                  " redirect http://127.0.0.1:" + plain.line());
    ASSERT_FALSE(secure.line().empty());
    SyncPlace place{{}, "https://127.0.0.1:" + secure.line() + "/dav/", "reader", "s3cret"};
    WebDavStore store(place, {.connectMs = 2000, .totalMs = 4000, .caFile = cert});
    std::string bytes;
    const StoreAnswer answer = store.read("positions/a.tsv", bytes, 1024);
    EXPECT_EQ(answer.status, StoreStatus::Failed);
    // The plain server answers 500, so a followed redirect would show up as a server error; 转向
    // shows that the client stopped at the redirect.
    EXPECT_NE(answer.error.find("转向"), std::string::npos) << answer.error;
}

TEST(WebDavStore, ListsOnlyTheFilesDirectlyInTheFolder) {
    const std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:">
 <D:response><D:href>/dav/tavrelo-sync/positions/</D:href>
  <D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop></D:propstat></D:response>
 <D:response><D:href>http://127.0.0.1:8080/dav/tavrelo-sync/positions/a%20b.tsv</D:href>
  <D:propstat><D:prop><D:resourcetype/></D:prop></D:propstat></D:response>
 <D:response><D:href>/dav/tavrelo-sync/positions/%E4%B9%A6.sync-conflict-1.tsv</D:href></D:response>
 <D:response><D:href>/dav/tavrelo-sync/positions/.a.tsv.tmp-1</D:href></D:response>
 <D:response><D:href>/dav/tavrelo-sync/positions/sub/</D:href>
  <D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop></D:propstat></D:response>
 <D:response><D:href>/elsewhere/x.tsv</D:href></D:response>
</D:multistatus>)";
    // Full addresses are cut to their path and escapes decoded, so a%20b.tsv becomes "a b.tsv" and
    // %E4%B9%A6 becomes 书. The folder itself, the subfolder, the name with a leading dot and the
    // path outside the folder are dropped.
    EXPECT_EQ(WebDavStore::NamesInPropfind(xml, "/dav/tavrelo-sync/positions/"),
              (std::vector<std::string>{"a b.tsv", "书.sync-conflict-1.tsv"}));
    // An answer that is not XML gives an empty list.
    EXPECT_TRUE(WebDavStore::NamesInPropfind("<not xml", "/").empty());
}

} // namespace tav

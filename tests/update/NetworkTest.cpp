/*
 * Checks the two ways of fetching over HTTP against a local test server, whose answer is chosen by
 * the first parts of the path, such as /slow or /cut. HttpGet waits for its answer and returns the
 * bytes, or an empty string for any failure. Download works in the background and reports through
 * signals, so those tests start it, run the event loop in waitFor until a signal or a byte count
 * arrives, and then compare the file on disk with the served package.
 */
#include "host/qt/net/Download.h"
#include "host/qt/net/HttpGet.h"
#include "tests/support/ScopedEnv.h"
#include "tests/update/TestServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace tav {
namespace {

// The fixed seed gives the same bytes on every run. They have no short period, so a block lost,
// doubled or misplaced at a resume shows in the comparison.
std::string randomBytes(std::size_t size) {
    std::mt19937 generator(13);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    return bytes;
}

// Processes events until done() or the time runs out.
template <typename Done> bool waitFor(Done done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty base
// address.
struct NetworkFixture : ::testing::Test {
    test::TestServer server;
    void SetUp() override { ASSERT_FALSE(server.base().empty()) << "the test server did not start"; }
};

TEST_F(NetworkFixture, TheVersionRequestGivesTheBytesOrNothing) {
    server.root.write("update.txt", "Ver 7.1");
    server.root.write("newline.txt", "Ver 7.1\r\n");
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    } cases[] = {
        {"a version", "/update.txt", "Ver 7.1"},
        {"a line break is kept", "/newline.txt", "Ver 7.1\r\n"},
        {"missing file", "/nothing.txt", ""},
        {"an endless answer stops at the limit", "/endless/update.txt", ""},
        {"a redirect is followed", "/redirect/update.txt", "Ver 7.1"},
        {"chunks are joined", "/chunked/newline.txt", "Ver 7.1\r\n"},
        {"after 100 Continue", "/continue/update.txt", "Ver 7.1"},
        {"bare line feeds", "/barelf/update.txt", "Ver 7.1"},
        {"a length said twice", "/doublelength/update.txt", "Ver 7.1"},
        {"a redirect loop ends", "/loop/update.txt", ""},
        {"a redirect to a file is not followed", "/tofile/update.txt", ""},
        {"a compressed bomb is not unpacked", "/gzip/update.txt", ""},
        {"a chunk size beyond 64 bits", "/badchunk/update.txt", ""},
        {"a redirect of a redirect", "/redirect/redirect/update.txt", "Ver 7.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are 3000 ms and 4096 bytes. An answer that passes the size limit gives an
        // empty string, not its first 4096 bytes.
        EXPECT_EQ(HttpGet(server.base() + c.path, 3000, 4096), c.expected);
    }
    EXPECT_EQ(HttpGet("", 3000, 4096), "");
    EXPECT_EQ(HttpGet("file:///etc/passwd", 3000, 4096), "");
    EXPECT_EQ(HttpGet("http://127.0.0.1:1/update.txt", 3000, 4096), ""); // nobody listens
}

// The user's proxy settings hold: a host the machine cannot reach is reached
// through the proxy (the test server stands in for it), unless no_proxy names it.
TEST_F(NetworkFixture, TheProxyOfTheEnvironmentIsUsed) {
    server.root.write("update.txt", "Ver 7.1");
    // The top-level name .invalid is reserved and never resolves, so an answer can only have come
    // through the proxy.
    const std::string url = "http://tavrelo-update.invalid/update.txt";
    test::ScopedEnv proxy("http_proxy", server.base().c_str());
    {
        test::ScopedEnv direct("no_proxy", nullptr);
        EXPECT_EQ(HttpGet(url, 3000, 4096), "Ver 7.1");
    }
    // The variable changes between two requests of one process, so HttpGet has to heed the
    // environment at each call and not just at the first.
    test::ScopedEnv direct("no_proxy", "tavrelo-update.invalid");
    EXPECT_EQ(HttpGet(url, 3000, 4096), "");
}

// A signal or a close ends the wait at once.
TEST_F(NetworkFixture, StopEndsTheWait) {
    QElapsedTimer clock;
    clock.start();
    // The result is empty for a timeout too, so only the clock tells them apart: the stop comes
    // after 300 ms, and the 1500 ms allowed below is half the time limit.
    EXPECT_EQ(HttpGet(server.base() + "/stall/update.txt", 3000, 4096, [&] { return clock.elapsed() > 300; }),
              "");
    EXPECT_LT(clock.elapsed(), 1500);
}

TEST_F(NetworkFixture, AServerThatNeverAnswersCostsTheTimeLimit) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(HttpGet(server.base() + "/stall/update.txt", 3000, 4096), "");
    EXPECT_GE(clock.elapsed(), 2500); // Qt's timers may fire a little early
    EXPECT_LT(clock.elapsed(), 4500);
}

// The limits hold for the whole answer, its headers included: a server that
// sends a header without end, or headers without end, fails the request
// within the time limit.
TEST_F(NetworkFixture, HeadersWithoutEndFailWithinTheLimits) {
    for (const char* path : {"/hugeheader/update.txt", "/manyheaders/update.txt"}) {
        SCOPED_TRACE(path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(HttpGet(server.base() + path, 3000, 4096), "");
        EXPECT_LT(clock.elapsed(), 4000);
    }
}

constexpr std::int64_t kLimit = std::int64_t{256} << 20;

// The spies take the address of download, so it has to be declared before them. They listen from
// construction, before start can be called, and a new run for each case begins with counts of
// zero.
struct DownloadRun {
    Download download;
    QSignalSpy ended{&download, &Download::ended};
    QSignalSpy sizes{&download, &Download::sizeKnown};
    QSignalSpy failures{&download, &Download::failed};
};

TEST_F(NetworkFixture, PauseAndResumeGiveTheServedPackage) {
    const std::string package = randomBytes(400000);
    server.root.write("Tavrelo.zip", package);
    test::TempDir target;
    const QString path = QString::fromStdString(target.file("Tavrelo.zip"));

    for (const char* mode : {"/slow", "/slow/norange"}) {
        SCOPED_TRACE(mode);
        DownloadRun run;
        run.download.start(QUrl(QString::fromStdString(server.base() + mode + "/Tavrelo.zip")), path, kLimit);
        ASSERT_TRUE(waitFor([&] { return run.download.bytesInFile() > 50000; }));
        run.download.pause();
        const std::int64_t kept = run.download.bytesInFile();
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, static_cast<std::int64_t>(package.size()));
        // Once pause returns, the file on disk holds exactly the bytes that bytesInFile counts,
        // with nothing left in a buffer. A resume builds on that.
        EXPECT_EQ(target.read("Tavrelo.zip"), package.substr(0, static_cast<std::size_t>(kept)));
        EXPECT_EQ(run.ended.count(), 0); // a pause is no end

        run.download.resume();
        ASSERT_TRUE(waitFor([&] { return run.ended.count() > 0; }));
        EXPECT_EQ(run.ended.last().at(0).toLongLong(), static_cast<qint64>(package.size()));
        EXPECT_EQ(target.read("Tavrelo.zip"), package);
        ASSERT_GE(run.sizes.count(), 1);
        // After a resume the server may send only the remainder, but the size reported has to be
        // that of the whole package, 400000.
        EXPECT_EQ(run.sizes.last().at(0).toLongLong(), static_cast<qint64>(package.size()));
    }
}

TEST_F(NetworkFixture, ACutTransferEndsShortAndResumesToTheWhole) {
    const std::string package = randomBytes(100000);
    server.root.write("Tavrelo.zip", package);
    test::TempDir target;
    const QString path = QString::fromStdString(target.file("Tavrelo.zip"));
    DownloadRun run;
    run.download.start(QUrl(QString::fromStdString(server.base() + "/cut/Tavrelo.zip")), path, kLimit);
    ASSERT_TRUE(waitFor([&] { return run.ended.count() > 0; }));
    // A cut connection arrives as ended with the bytes received, 50000 of 100000, so a receiver of
    // ended must compare the count with the expected size.
    EXPECT_EQ(run.ended.last().at(0).toLongLong(), 50000);

    // The rest, from a server that behaves.
    DownloadRun rest;
    rest.download.start(QUrl(QString::fromStdString(server.base() + "/Tavrelo.zip")), path, kLimit);
    rest.download.pause();
    // The first half is put in place after start and pause, because start does not keep what an
    // older file held. Whether resume continues from it or fetches anew, the result must be the
    // whole package.
    target.write("Tavrelo.zip", package.substr(0, 50000));
    rest.download.resume();
    ASSERT_TRUE(waitFor([&] { return rest.ended.count() > 0; }));
    EXPECT_EQ(target.read("Tavrelo.zip"), package);
}

TEST_F(NetworkFixture, AnErrorPageIsNeverWrittenAsThePackage) {
    test::TempDir target;
    target.write("Tavrelo.zip", "old");
    DownloadRun run;
    run.download.start(QUrl(QString::fromStdString(server.base() + "/missing.zip")),
                       QString::fromStdString(target.file("Tavrelo.zip")), kLimit);
    ASSERT_TRUE(waitFor([&] { return run.ended.count() > 0; }));
    EXPECT_EQ(run.ended.last().at(0).toLongLong(), 0);
    EXPECT_EQ(run.sizes.count(), 0);
    // The old content is gone as well, so an earlier package cannot pass for the one that failed
    // to arrive.
    EXPECT_EQ(target.read("Tavrelo.zip"), "");
}

// An answer beyond the limit, announced or not, stops the transfer and leaves
// no file behind; the file never holds more than the limit.
TEST_F(NetworkFixture, APackageBeyondTheLimitIsStoppedAndDeleted) {
    server.root.write("Tavrelo.zip", randomBytes(300000));
    test::TempDir target;
    const std::string file = target.file("Tavrelo.zip");
    for (const char* path : {"/endless/Tavrelo.zip", "/Tavrelo.zip", "/big/Tavrelo.zip"}) {
        SCOPED_TRACE(path);
        DownloadRun run;
        std::int64_t largest = 0;
        QTimer watch;
        // The file is deleted in the end, so its size has to be sampled while the transfer runs.
        // The timer fires within waitFor, and a new QFileInfo each time avoids a cached size.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            largest = std::max<std::int64_t>(largest, QFileInfo(QString::fromStdString(file)).size());
        });
        watch.start(1);
        run.download.start(QUrl(QString::fromStdString(server.base() + path)), QString::fromStdString(file),
                           200000);
        ASSERT_TRUE(waitFor([&] { return run.failures.count() > 0 || run.ended.count() > 0; }));
        EXPECT_EQ(run.ended.count(), 0);
        ASSERT_EQ(run.failures.count(), 1);
        EXPECT_EQ(run.failures.first().at(0).value<TransferFailure>(), TransferFailure::TooLarge);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_LE(largest, 200000);
    }
}

// Headers without end, or one header without end, stop the download within
// its limits, and nothing of them is written as the package.
TEST_F(NetworkFixture, ADownloadWhoseHeadersNeverEndStops) {
    test::TempDir target;
    const std::string file = target.file("Tavrelo.zip");
    for (const char* path : {"/manyheaders/Tavrelo.zip", "/hugeheader/Tavrelo.zip"}) {
        SCOPED_TRACE(path);
        DownloadRun run;
        QElapsedTimer clock;
        clock.start();
        run.download.start(QUrl(QString::fromStdString(server.base() + path)), QString::fromStdString(file),
                           kLimit);
        // Waiting for either signal, and for longer than the 5000 ms checked next, lets a late
        // stop show up as a wrong time rather than as no signal.
        ASSERT_TRUE(waitFor([&] { return run.failures.count() > 0 || run.ended.count() > 0; }, 10000));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(run.download.bytesInFile(), 0);
        EXPECT_EQ(QFileInfo(QString::fromStdString(file)).size(), 0);
    }
}

// The updater closed before the package is whole: nothing can resume it, and
// nothing of it stays. A whole package stays for the install.
TEST_F(NetworkFixture, ADownloadThatGoesUnfinishedLeavesNoFile) {
    const std::string package = randomBytes(400000);
    server.root.write("Tavrelo.zip", package);
    test::TempDir target;
    const std::string file = target.file("Tavrelo.zip");
    {
        // The block ends the life of the download while it is paused and incomplete, and that is
        // what has to remove the file. In the second block the same end comes after ended, and the
        // file must stay.
        DownloadRun run;
        run.download.start(QUrl(QString::fromStdString(server.base() + "/slow/Tavrelo.zip")),
                           QString::fromStdString(file), kLimit);
        ASSERT_TRUE(waitFor([&] { return run.download.bytesInFile() > 50000; }));
        run.download.pause();
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    {
        DownloadRun run;
        run.download.start(QUrl(QString::fromStdString(server.base() + "/Tavrelo.zip")),
                           QString::fromStdString(file), kLimit);
        ASSERT_TRUE(waitFor([&] { return run.ended.count() > 0; }));
    }
    EXPECT_EQ(target.read("Tavrelo.zip"), package);
}

} // namespace
} // namespace tav

#include "host/qt/HttpGet.h"
#include "host/qt/updater/Download.h"
#include "tests/update/TestServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <random>

namespace tav {
namespace {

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HttpGet(server.base() + c.path, 3000, 4096), c.expected);
    }
    EXPECT_EQ(HttpGet("", 3000, 4096), "");
    EXPECT_EQ(HttpGet("file:///etc/passwd", 3000, 4096), "");
    EXPECT_EQ(HttpGet("http://127.0.0.1:1/update.txt", 3000, 4096), ""); // nobody listens
}

TEST_F(NetworkFixture, AServerThatNeverAnswersCostsTheTimeLimit) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(HttpGet(server.base() + "/stall/update.txt", 3000, 4096), "");
    EXPECT_GE(clock.elapsed(), 2500); // Qt's timers may fire a little early
    EXPECT_LT(clock.elapsed(), 4500);
}

struct DownloadRun {
    Download download;
    QSignalSpy ended{&download, &Download::ended};
    QSignalSpy sizes{&download, &Download::sizeKnown};
};

TEST_F(NetworkFixture, PauseAndResumeGiveTheServedPackage) {
    const std::string package = randomBytes(400000);
    server.root.write("Tavrelo.zip", package);
    test::TempDir target;
    const QString path = QString::fromStdString(target.file("Tavrelo.zip"));

    for (const char* mode : {"/slow", "/slow/norange"}) {
        SCOPED_TRACE(mode);
        DownloadRun run;
        run.download.start(QUrl(QString::fromStdString(server.base() + mode + "/Tavrelo.zip")), path);
        ASSERT_TRUE(waitFor([&] { return run.download.bytesInFile() > 50000; }));
        run.download.pause();
        const std::int64_t kept = run.download.bytesInFile();
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, static_cast<std::int64_t>(package.size()));
        EXPECT_EQ(target.read("Tavrelo.zip"), package.substr(0, static_cast<std::size_t>(kept)));
        EXPECT_EQ(run.ended.count(), 0); // a pause is no end

        run.download.resume();
        ASSERT_TRUE(waitFor([&] { return run.ended.count() > 0; }));
        EXPECT_EQ(run.ended.last().at(0).toLongLong(), static_cast<qint64>(package.size()));
        EXPECT_EQ(target.read("Tavrelo.zip"), package);
        ASSERT_GE(run.sizes.count(), 1);
        EXPECT_EQ(run.sizes.last().at(0).toLongLong(), static_cast<qint64>(package.size()));
    }
}

TEST_F(NetworkFixture, ACutTransferEndsShortAndResumesToTheWhole) {
    const std::string package = randomBytes(100000);
    server.root.write("Tavrelo.zip", package);
    test::TempDir target;
    const QString path = QString::fromStdString(target.file("Tavrelo.zip"));
    DownloadRun run;
    run.download.start(QUrl(QString::fromStdString(server.base() + "/cut/Tavrelo.zip")), path);
    ASSERT_TRUE(waitFor([&] { return run.ended.count() > 0; }));
    EXPECT_EQ(run.ended.last().at(0).toLongLong(), 50000);

    // The rest, from a server that behaves.
    DownloadRun rest;
    rest.download.start(QUrl(QString::fromStdString(server.base() + "/Tavrelo.zip")), path);
    rest.download.pause();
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
                       QString::fromStdString(target.file("Tavrelo.zip")));
    ASSERT_TRUE(waitFor([&] { return run.ended.count() > 0; }));
    EXPECT_EQ(run.ended.last().at(0).toLongLong(), 0);
    EXPECT_EQ(run.sizes.count(), 0);
    EXPECT_EQ(target.read("Tavrelo.zip"), "");
}

} // namespace
} // namespace tav

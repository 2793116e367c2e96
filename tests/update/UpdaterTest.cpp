/*
 * Drives the updater through its whole run by hand: start with an address, button presses, timer
 * ticks and the transfer's events, with a fake host that records captions, transfers and started
 * programs. The updater keeps track of whether it is idle, downloading or paused, and the button's
 * caption and the handling of a tick depend on it. When a transfer ends at its full size, the
 * package is checked against the signature beside it and installed, and the new reader is started.
 * A refusal or failure puts the updater back to its first button, with the reason in the label.
 */
#include "update/Updater.h"

#include "host/fake/FakeUpdaterHost.h"
#include "tests/update/PackageFixture.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

constexpr const char* kUrl = "http://127.0.0.1:8/Tavrelo.zip";

// The updater is built with the public half of key, so a package signed with that key passes and
// one signed with another is refused. The host needs the program directory and the updater needs
// both host and key, which fixes the order of the members.
struct UpdaterFixture : ::testing::Test {
    test::ProgramDir program;
    test::TestKey key;
    FakeUpdaterHost host{program.dir.path()};
    Updater updater{host, key.publicBase64()};

    UpdaterFixture() { host.setEventSink(&updater); }

    // Runs the download to its end with the package as the server published it.
    void finishDownload(const std::string& package) {
        // The fake host moves no bytes, so the file is put by hand where the updater asked for it.
        // The size given at the end must equal the announced one: with 999 of 1000 bytes nothing
        // is installed.
        program.dir.write("Tavrelo.zip", package);
        updater.onSizeKnown(static_cast<std::int64_t>(package.size()));
        host.setReceived(static_cast<std::int64_t>(package.size()));
        updater.onTransferEnded(static_cast<std::int64_t>(package.size()));
    }
};

TEST_F(UpdaterFixture, WithoutAnArgumentItEndsAtOnce) {
    EXPECT_FALSE(updater.Start({}));
    EXPECT_EQ(host.caption(), "");
}

TEST_F(UpdaterFixture, TheButtonDownloadsPausesAndResumesAndTheLabelFollowsTheBytes) {
    ASSERT_TRUE(updater.Start({kUrl}));
    EXPECT_EQ(host.caption(), "Tavrelo更新程序");
    EXPECT_EQ(host.label(), "程序有更新请下载...");
    EXPECT_EQ(host.button(), "点击下载");
    EXPECT_EQ(host.progress(), 0);
    EXPECT_EQ(host.timerMs(), 1000);
    // The timer already runs from Start on, so ticks arrive before there is a transfer and must
    // leave the label alone.
    updater.onTimerTick(); // nothing moves before the download
    EXPECT_EQ(host.label(), "程序有更新请下载...");

    updater.onButtonClicked();
    EXPECT_EQ(host.button(), "暂停");
    EXPECT_EQ(host.transfers().back(), std::string("start ") + kUrl + " " + program.dir.file("Tavrelo.zip"));
    // With 500 bytes but no size there is nothing to divide by, so the label stays at 0%.
    host.setReceived(500);
    updater.onTimerTick(); // the size is not known yet
    EXPECT_EQ(host.label(), "已完成：0%");
    EXPECT_EQ(host.progress(), 0);

    updater.onSizeKnown(1000);
    // The percentage is rounded to the nearest whole number: 334 of 1000 is 33.4 and gives 33, 335
    // is 33.5 and gives 34. 999 already reads 100%, so the label is no sign that the download is
    // complete.
    struct Tick {
        std::int64_t received;
        const char* label;
        int progress;
    } ticks[] = {
        {0, "已完成：0%", 0}, {334, "已完成：33%", 33}, {335, "已完成：34%", 34}, {999, "已完成：100%", 100}};
    for (const Tick& t : ticks) {
        host.setReceived(t.received);
        updater.onTimerTick();
        EXPECT_EQ(host.label(), std::string(t.label));
        EXPECT_EQ(host.progress(), t.progress);
    }

    updater.onButtonClicked();
    EXPECT_EQ(host.button(), "继续");
    EXPECT_EQ(host.transfers().back(), "pause");
    // A lower count on purpose: if the tick were handled while paused, the label would fall to
    // 10%.
    host.setReceived(100);
    updater.onTimerTick(); // paused: the label stays
    EXPECT_EQ(host.label(), "已完成：100%");
    updater.onButtonClicked();
    EXPECT_EQ(host.button(), "暂停");
    EXPECT_EQ(host.transfers().back(), "resume");

    // A transfer cut short waits for the user: nothing is installed.
    updater.onTransferEnded(999);
    EXPECT_TRUE(host.starts().empty());
    EXPECT_FALSE(host.ended());
}

TEST_F(UpdaterFixture, AWholeSignedPackageIsInstalledAndTheNewReaderStarted) {
    const std::string package = program.writePackage({{.name = "Tavrelo", .data = "new", .unixMode = 0755}});
    // The signature is fetched from the package's address with ".sig" added and covers the bytes
    // of the whole archive.
    host.serve(std::string(kUrl) + ".sig", key.sign(package));
    ASSERT_TRUE(updater.Start({kUrl}));
    updater.onButtonClicked();
    finishDownload(package);

    EXPECT_EQ(program.dir.read("Tavrelo"), "new");
    EXPECT_EQ(host.starts(), std::vector<std::string>{program.dir.file("Tavrelo")});
    // The reader is started without arguments, unlike the updater, which can't run without one.
    EXPECT_TRUE(host.startArguments()[0].empty());
    EXPECT_TRUE(host.ended());
}

TEST_F(UpdaterFixture, ARefusedPackageIsExplainedAndNothingStarts) {
    const std::string package = program.writePackage({{.name = "Tavrelo", .data = "new"}});
    // A proper signature over the right bytes, but from another key pair, so only the comparison
    // with the updater's own key can refuse it.
    host.serve(std::string(kUrl) + ".sig", test::TestKey().sign(package));
    ASSERT_TRUE(updater.Start({kUrl}));
    updater.onButtonClicked();
    finishDownload(package);

    EXPECT_EQ(program.dir.read("Tavrelo"), test::ProgramDir::kOldReader);
    EXPECT_EQ(host.label(), Updater::RefusalText(InstallResult::BadSignature));
    EXPECT_NE(host.label().find("篡改"), std::string::npos);
    // Back to the first caption, so the user can download again; the updater stays open to show
    // the reason.
    EXPECT_EQ(host.button(), "点击下载");
    EXPECT_TRUE(host.starts().empty());
    EXPECT_FALSE(host.ended());
}

TEST_F(UpdaterFixture, ADownloadBeyondTheLimitOrThatCannotBeWrittenIsExplainedAndCanStartAgain) {
    ASSERT_TRUE(updater.Start({kUrl}));
    // Both failures run on the same updater, so the second pass also proves that a press after a
    // failure starts a new download.
    for (const TransferFailure why : {TransferFailure::TooLarge, TransferFailure::WriteFailed}) {
        SCOPED_TRACE(static_cast<int>(why));
        updater.onButtonClicked();
        // 256 * 2^20 = 268435456 bytes, handed to the host with the transfer.
        EXPECT_EQ(host.downloadLimit(), std::int64_t{256} << 20);
        updater.onSizeKnown(1000);
        host.sink()->onTransferFailed(why);
        EXPECT_EQ(host.button(), "点击下载");
        EXPECT_EQ(host.progress(), 0);
        EXPECT_NE(host.label().find("已停止下载并删除"), std::string::npos);
        updater.onTimerTick(); // no longer downloading: the label stays
        EXPECT_NE(host.label().find("已停止下载并删除"), std::string::npos);
        EXPECT_TRUE(host.starts().empty());
    }
}

} // namespace
} // namespace tav

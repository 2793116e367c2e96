/*
 * Runs the update check against a fake host with canned server answers and looks at what it leaves
 * behind: requests, message boxes, files beside the program and started programs. CheckForUpdate
 * first clears leftovers, then fetches update.txt from the address in Ebook.ini, compares the text
 * with the running version and, on a difference, asks the user. The later tests reach the same
 * check through Reader's start-up, where the answer decides whether the window is set up at all.
 * Answers have to be queued on the host before the call that shows the box.
 */
#include "update/UpdateCheck.h"

#include "app/Reader.h"
#include "host/fake/FakeHost.h"
#include "host/files/FileOps.h"
#include "host/files/ProfileFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace tav {

namespace {

constexpr const char* kServer = "http://127.0.0.1:8/tavrelo";
const std::string kVersionUrl = std::string(kServer) + "/update.txt";

// Member order matters: the host is built on the directory's path and the app on the host, so each
// must be declared after what it uses. The constructor body writes the settings when App already
// exists, so these tests rely on the address being read later than App's construction.
struct UpdateCheckFixture : ::testing::Test {
    test::TempDir dir;
    FakeHost host{dir.path()};
    FakeUpdateServices& net = host.fakeUpdates();
    App app{host};

    UpdateCheckFixture() {
        setting("更新地址", kServer);
        setting("标题栏", "真"); // the file exists: start-up writes no reset values
    }
    // Can be called again in the middle of a test: the next check works with the new value,
    // without a new App.
    void setting(const char* key, const std::string& value) {
        WriteProfileString(dir.file("Ebook.ini"), "其他", std::string(key), value);
    }
    bool exists(const char* name) const { return FileExists(dir.file(name)); }
};

} // namespace

TEST_F(UpdateCheckFixture, OffersOnlyAVersionTextThatDiffersByteForByte) {
    // The explicit length 12 keeps the zero byte and "junk" in the string (7 + 1 + 4 bytes);
    // without it the literal would end at "Ver 7.1" and the case would repeat the first one. An
    // older version is offered as well, because the texts are compared for difference and not for
    // order.
    struct Case {
        const char* name;
        std::optional<std::string> served; // nothing: the server does not answer
        bool offered;
    } cases[] = {
        {"same version", "Ver 7.1", false},
        {"same version and a line break", "Ver 7.1\r\n", true},
        {"older version", "Ver 7.0", true},
        {"empty file", "", false},
        {"unreachable", std::nullopt, false},
        {"text ends at a zero byte", std::string("Ver 7.1\0junk", 12), false},
    };
    // A directory and host for each case keep the request count at one and stop an "up" file of an
    // earlier case from satisfying the last expectation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        WriteProfileString(caseDir.file("Ebook.ini"), "其他", "更新地址", kServer);
        FakeHost h(caseDir.path());
        if (c.served)
            h.fakeUpdates().serve(kVersionUrl, *c.served);
        // Queued for the cases without an offer too; the message count below shows that no box
        // came up there.
        h.answerNextMessage(MessageResult::No);
        App a(h);
        EXPECT_EQ(CheckForUpdate(a), c.offered ? UpdateOffer::Declined : UpdateOffer::None);
        ASSERT_EQ(h.fakeUpdates().requests().size(), 1u);
        EXPECT_EQ(h.fakeUpdates().requests()[0].url, kVersionUrl);
        // A slow or endless answer must not hold up start-up.
        EXPECT_EQ(h.fakeUpdates().requests()[0].timeoutMs, 3000);
        EXPECT_EQ(h.fakeUpdates().requests()[0].maxBytes, 4096u);
        EXPECT_EQ(h.messages().size(), c.offered ? 1u : 0u);
        // The updater file stays behind even after No; the clean-up of the next check removes it.
        EXPECT_EQ(FileExists(caseDir.file("up")), c.offered);
    }
}

TEST_F(UpdateCheckFixture, TheOfferNamesBothVersionsAndDecliningLeavesTheWindowHidden) {
    net.serve(kVersionUrl, "Ver 7.2");
    // A package left from an earlier download must go once a new version is offered, so that it
    // can't be taken for the new one.
    dir.write("Tavrelo.zip", "an old package");
    host.answerNextMessage(MessageResult::No);
    // Shown beforehand, so that the hidden window expected below is the work of the check.
    host.setControlVisible(Control::MainWindow, true);

    EXPECT_EQ(CheckForUpdate(app), UpdateOffer::Declined);

    ASSERT_EQ(host.messages().size(), 1u);
    const FakeHost::Message& offer = host.messages()[0];
    EXPECT_EQ(offer.title, "Tavrelo Update");
    EXPECT_EQ(offer.text, "现有版本Ver 7.1; 最新版本Ver 7.2\r\n为了更好的体验建议下载更新!");
    EXPECT_EQ(offer.style, msgbox::kYesNo);
    // The reader gives up its place on top while the box is shown, so the box isn't covered, and
    // has it back afterwards.
    EXPECT_FALSE(offer.onTopWhileShown);
    EXPECT_TRUE(host.alwaysOnTop());
    EXPECT_FALSE(host.controlVisible(Control::MainWindow));
    EXPECT_FALSE(exists("Tavrelo.zip"));
    EXPECT_EQ(dir.read("up"), FakeUpdateServices::kUpdaterMarker);
    EXPECT_TRUE(net.starts().empty());
    EXPECT_FALSE(host.programEnded());
}

// The fake only records the program's end, so the test can go on and look at what was started
// before it.
TEST_F(UpdateCheckFixture, AcceptingStartsTheUpdaterWithThePackageAddressAndEnds) {
    setting("更新地址", std::string(kServer) + "/"); // a trailing "/" is not doubled
    net.serve(kVersionUrl, "Ver 8.0");
    host.answerNextMessage(MessageResult::Yes);

    EXPECT_EQ(CheckForUpdate(app), UpdateOffer::Accepted);

    ASSERT_EQ(net.starts().size(), 1u);
    EXPECT_EQ(net.starts()[0].path, dir.file("up"));
    EXPECT_EQ(net.starts()[0].arguments, std::vector<std::string>{std::string(kServer) + "/Tavrelo.zip"});
    EXPECT_TRUE(host.programEnded());
    EXPECT_EQ(host.exitCode(), 0);
}

TEST_F(UpdateCheckFixture, EveryCheckClearsOldUpdatersAndAnInterruptedSwap) {
    // The running version, so no offer is made and the deletions below can't be a side effect of
    // one.
    net.serve(kVersionUrl, "Ver 7.1");
    dir.write("up", "old updater");
    dir.write("update", "older updater");
    // A directory with content in a subdirectory: removing it takes a recursive delete.
    std::filesystem::create_directories(dir.file(".tavrelo-staging/sub"));
    dir.write(".tavrelo-staging/sub/Tavrelo", "half a swap");
    dir.write("Tavrelo.zip", "kept until an update is offered");

    EXPECT_EQ(CheckForUpdate(app), UpdateOffer::None);

    EXPECT_FALSE(exists("up"));
    EXPECT_FALSE(exists("update"));
    EXPECT_FALSE(exists(".tavrelo-staging"));
    EXPECT_TRUE(exists("Tavrelo.zip"));
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(UpdateCheckFixture, NoAddressOrAnInstalledProgramMakesNoRequest) {
    // An empty address switches off the request but not the check's clean-up.
    setting("更新地址", "");
    dir.write("up", "old updater");
    EXPECT_EQ(CheckForUpdate(app), UpdateOffer::None);
    EXPECT_TRUE(net.requests().empty());
    EXPECT_FALSE(exists("up")); // the clean-up still runs

    // Installed by the package manager: nothing asked, nothing written or deleted beside the program.
    setting("更新地址", kServer);
    // A version that would be offered, so only the installed flag can be what stops the check.
    net.serve(kVersionUrl, "Ver 9.9");
    net.setInstalled(true);
    dir.write("up", "not ours to delete");
    EXPECT_EQ(CheckForUpdate(app), UpdateOffer::None);
    EXPECT_TRUE(net.requests().empty());
    EXPECT_TRUE(exists("up"));
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(UpdateCheckFixture, StartUpChecksUnlessSwitchedOffAndStopsWhenTheUserUpdates) {
    net.serve(kVersionUrl, "Ver 7.1");
    // Only "假" switches the check off; a missing key or an unknown text counts as on.
    struct Case {
        const char* name;
        std::optional<std::string> autoUpdate;
        std::size_t requests;
    } cases[] = {
        {"missing key", std::nullopt, 1},
        {"on", "真", 1},
        {"other text", "no", 1},
        {"off", "假", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        const std::string ini = caseDir.file("Ebook.ini");
        WriteProfileString(ini, "其他", "更新地址", kServer);
        if (c.autoUpdate)
            WriteProfileString(ini, "其他", "自动更新", *c.autoUpdate);
        FakeHost h(caseDir.path());
        h.fakeUpdates().serve(kVersionUrl, "Ver 7.1");
        App a(h);
        Reader r(a);
        // Start-up reaches the reader as an event of loadMainWindow, so the sink has to be set
        // first.
        h.setEventSink(&r);
        // The request comes before the window is sized.
        h.fakeUpdates().whileRequesting([&] { EXPECT_EQ(a.state.WindowHeight, 0); });
        h.loadMainWindow();
        // The hook must go before the manual check below: by then the window has been sized, and
        // the hook's expected height of 0 would fail.
        h.fakeUpdates().whileRequesting(nullptr);
        EXPECT_EQ(h.fakeUpdates().requests().size(), c.requests);
        EXPECT_TRUE(r.running());
        // The settings window's button checks whatever the switch says.
        CheckForUpdate(a);
        // With the switch off this goes from 0 requests to 1, otherwise from 1 to 2.
        EXPECT_EQ(h.fakeUpdates().requests().size(), c.requests + 1);
    }

    // Taking the update at start-up ends the reader before anything else runs.
    net.serve(kVersionUrl, "Ver 7.2");
    host.answerNextMessage(MessageResult::Yes);
    Reader reader(app);
    host.setEventSink(&reader);
    host.loadMainWindow();
    EXPECT_FALSE(reader.running());
    EXPECT_TRUE(host.programEnded());
    // Still 0: start-up returned before it sized the window. Declining, in the last test, lets it
    // go on to 500.
    EXPECT_EQ(app.state.WindowHeight, 0);
    EXPECT_EQ(net.starts().size(), 1u);
    EXPECT_FALSE(host.shownAt());
}

// A signal while start-up waits for the server ends the program there: the
// host's wait stops and the process ends at its return.
TEST_F(UpdateCheckFixture, ACloseDuringTheStartUpRequestEndsTheProgramAtOnce) {
    Reader reader(app);
    host.setEventSink(&reader);
    // Noted inside the hook, because after loadMainWindow the program has ended either way and the
    // moment could no longer be told.
    bool endedDuringTheRequest = false;
    net.whileRequesting([&] {
        reader.onCloseRequested();
        endedDuringTheRequest = host.programEnded();
    });
    host.loadMainWindow();
    EXPECT_TRUE(endedDuringTheRequest);
    EXPECT_EQ(host.destroys(), 1); // shut down once, after start-up
}

TEST_F(UpdateCheckFixture, DecliningAtStartUpGoesOnWithTheWindowHidden) {
    net.serve(kVersionUrl, "Ver 7.2");
    host.answerNextMessage(MessageResult::No);
    Reader reader(app);
    host.setEventSink(&reader);
    host.loadMainWindow();
    EXPECT_TRUE(reader.running());
    // The height shows that start-up ran past the check, though the window stays hidden.
    EXPECT_EQ(app.state.WindowHeight, 500);
    EXPECT_FALSE(host.shownAt());
    EXPECT_FALSE(host.controlVisible(Control::MainWindow));
}

} // namespace tav

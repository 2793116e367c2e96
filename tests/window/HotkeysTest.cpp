/*
 * Runs a whole reader on the fake host and checks which key combinations it holds at each moment,
 * from start-up through activation and deactivation to shutdown. Start-up asks for six
 * combinations; the boss key then stays registered whether or not the window is active, while the
 * five window hotkeys come and go with activation. Changes to Ebook.ini, or a combination taken by
 * another program, have to be in place before start(), because that is when the first requests are
 * made. Presses then go in through the fake input, and the results are read from app.state and
 * from what the fakes recorded.
 */
#include "tests/window/InputFixture.h"

#include "pages/PagePainter.h"
#include "window/Hotkeys.h"

#include <algorithm>
#include <filesystem>

namespace tav {

namespace {

using Combination = FakeGlobalInput::Combination;

// The ini file is filled here but start() is left to the tests, so that a test can first change
// what start-up finds: a missing file, a taken combination or a window that is already active.
struct Hotkeys : test::InputFixture {
    Hotkeys() { writeDefaultHotkeys(); }

    // Sorted by combination because the map is keyed by id, and a new registration brings a new
    // id. kAllSix is written in the same order, so the two compare directly.
    std::vector<Combination> live() const {
        std::vector<Combination> combos;
        for (const auto& [id, combination] : input.registered())
            combos.push_back(combination);
        std::sort(combos.begin(), combos.end());
        return combos;
    }
    // Counts requests, not what is held now: a combination released and asked for again counts
    // twice.
    long asked(Combination c) const {
        return std::count(input.registrationsAsked().begin(), input.registrationsAsked().end(), c);
    }
    const std::vector<Combination> kAllSix{{0, kGrave}, {kAlt, '1'}, {kAlt, '2'},
                                           {kAlt, '3'}, {kAlt, '4'}, {kAlt, '5'}};
};

} // namespace

TEST_F(Hotkeys, StartUpObservesTheMouseBeforeRegisteringAndKeepsOnlyTheBossKeyWhileInactive) {
    start();
    // The observer was running when the first hotkey was asked for.
    ASSERT_FALSE(input.log().empty());
    EXPECT_EQ(input.log().front(), "observe");
    EXPECT_EQ(input.observers(), 1);
    // All six are asked for although the window is inactive; the live() check below shows that the
    // five window hotkeys have been given back by the end of start-up.
    ASSERT_EQ(input.registrationsAsked().size(), 6u);
    EXPECT_EQ(
        std::vector<Combination>(input.registrationsAsked().begin(), input.registrationsAsked().begin() + 6),
        (std::vector<Combination>{
            {0, kGrave}, {kAlt, '1'}, {kAlt, '2'}, {kAlt, '3'}, {kAlt, '4'}, {kAlt, '5'}}));
    EXPECT_EQ(app.state.Input.BossMouseMessage, 519);
    EXPECT_EQ(app.state.Input.ActivationState, "未激活");
    // The reader is not the active window: its page keys belong to the others.
    EXPECT_EQ(live(), (std::vector<Combination>{{0, kGrave}}));
    EXPECT_FALSE(app.state.Input.HotkeysRegistered);
    // Only the boss key is asked for the whole run (on Wayland: through the desktop).
    EXPECT_EQ(input.wholeRunIds(), (std::set<int>{id(HotkeyAction::Boss)}));
}

TEST_F(Hotkeys, ActivationRegistersTheFiveWindowHotkeysAndNeverTheBossKeyTwice) {
    start();
    const int boss = id(HotkeyAction::Boss);
    for (int round = 0; round < 3; ++round) {
        host.activateMainWindow();
        EXPECT_EQ(live(), kAllSix);
        host.activateMainWindow(); // a second activation changes nothing
        EXPECT_EQ(live(), kAllSix);
        host.deactivateMainWindow();
        EXPECT_EQ(live(), (std::vector<Combination>{{0, kGrave}}));
        EXPECT_EQ(app.state.Input.ActivationState, "未激活");
    }
    // The boss key is asked for once over start-up and three rounds. Alt+2 has one request from
    // start-up and one from each round, 4 in all; if the repeated activation asked again, the
    // count would be 7.
    EXPECT_EQ(asked({0, kGrave}), 1);
    EXPECT_EQ(asked({kAlt, '2'}), 1 + 3);
    EXPECT_EQ(id(HotkeyAction::Boss), boss);
}

TEST_F(Hotkeys, TheFirstActivationAfterStartUpRegistersTheWindowHotkeysAnew) {
    // The window manager activated the window while start-up ran.
    host.activateMainWindow();
    start();
    EXPECT_EQ(live(), kAllSix);
    // A copy, because the next activation replaces the ids in app.state.
    const InputState before = app.state.Input;

    host.activateMainWindow();

    EXPECT_EQ(live(), kAllSix);
    EXPECT_EQ(app.state.Input.ActivationState, "已激活");
    EXPECT_EQ(id(HotkeyAction::Boss), before.binding(HotkeyAction::Boss).id);
    for (HotkeyAction a : {HotkeyAction::PreviousPage, HotkeyAction::NextPage, HotkeyAction::Translucency,
                           HotkeyAction::AddBookmark, HotkeyAction::HistoryList}) {
        // A higher id proves a fresh registration; an equal one would mean that the one from
        // start-up was kept.
        EXPECT_GT(id(a), before.binding(a).id);
        EXPECT_TRUE(input.registered().contains(id(a)));
    }
}

TEST_F(Hotkeys, PressesActWhileTheReaderIsActiveAndTheBossKeyAlways) {
    start();
    reader.onFileDropped(book("book.txt", 100)); // 5 pages
    // 100 lines at 21 a page: four full pages and one of 16 lines.
    ASSERT_EQ(app.state.PageCount, 5);
    host.activateMainWindow();

    input.press(kAlt, '2');
    input.press(kAlt, '2');
    EXPECT_EQ(app.state.CurrentPage, 3);
    input.press(kAlt, '1');
    EXPECT_EQ(app.state.CurrentPage, 2);
    input.press(kAlt, '1');
    input.press(kAlt, '1'); // page 1 has no page before it
    EXPECT_EQ(app.state.CurrentPage, 1);

    const std::size_t records = app.state.HistoryRecords.size();
    input.press(kAlt, '4');
    ASSERT_FALSE(host.messages().empty());
    EXPECT_EQ(host.messages().back().text, "是否设置此页为书签？");
    EXPECT_GT(app.state.HistoryRecords.size(), records);
    input.press(kAlt, '5');
    EXPECT_TRUE(listShown());

    host.deactivateMainWindow();
    // Alt+2 was released on deactivation, so the page stays at 1; the boss key still hides the
    // window and, pressed again, shows it.
    input.press(kAlt, '2');
    EXPECT_EQ(app.state.CurrentPage, 1);
    input.press(0, kGrave);
    EXPECT_FALSE(mainShown());
    input.press(0, kGrave);
    EXPECT_TRUE(mainShown());
}

TEST_F(Hotkeys, TranslucencyTwiceReturnsToOpaque) {
    start();
    host.activateMainWindow();
    const std::size_t earlier = host.fakeEffects().colourKeys().size(); // start-up's own
    input.press(kAlt, '3');
    EXPECT_EQ(app.state.Opacity, 125);
    EXPECT_TRUE(app.state.Input.TextTranslucent);
    input.press(kAlt, '3');
    EXPECT_EQ(app.state.Opacity, 255);
    EXPECT_FALSE(app.state.Input.TextTranslucent);
    const auto& keys = host.fakeEffects().colourKeys();
    // Exactly one colour key per press: alpha 125 for the first, 255 for the second, both with the
    // same back colour.
    ASSERT_EQ(keys.size(), earlier + 2);
    EXPECT_EQ(keys[earlier], (FakeWindowEffects::ColourKey{app.state.BackColour, 125}));
    EXPECT_EQ(keys[earlier + 1], (FakeWindowEffects::ColourKey{app.state.BackColour, 255}));
}

TEST_F(Hotkeys, IdsOfNoActionAreIgnored) {
    start();
    reader.onFileDropped(book("book.txt", 100));
    host.activateMainWindow();
    // Clears the drawing record, so that the empty call list at the end proves that nothing was
    // repainted.
    host.fakeCanvas().forget();
    const AppState before = app.state;
    const std::size_t keys = host.fakeEffects().colourKeys().size();
    // 0 matters here because a refused hotkey carries id 0: a lookup that took it for a real id
    // could run an action nobody pressed.
    for (int unknown : {0, -1, 1, 33000, 99999})
        reader.onHotkey(unknown);
    EXPECT_EQ(app.state.CurrentPage, before.CurrentPage);
    EXPECT_EQ(app.state.HistoryRecords, before.HistoryRecords);
    EXPECT_TRUE(mainShown());
    EXPECT_EQ(host.fakeEffects().colourKeys().size(), keys);
    EXPECT_TRUE(host.fakeCanvas().calls().empty());
}

TEST_F(Hotkeys, ARefusedCombinationLeavesIdZeroAndTheOthersWork) {
    // Has to come before start(), which makes the first request for Alt+2.
    input.takeByAnotherProgram(kAlt, '2');
    start();
    reader.onFileDropped(book("book.txt", 100));
    host.activateMainWindow();
    EXPECT_EQ(id(HotkeyAction::NextPage), 0);
    EXPECT_NE(id(HotkeyAction::PreviousPage), 0);
    ShowPage(app, 3);
    input.press(kAlt, '1');
    EXPECT_EQ(app.state.CurrentPage, 2);
    // The refusal is silent: no message box tells the user about it.
    EXPECT_TRUE(host.messages().empty());
}

// A new user has the boss key and the page keys from the first start on.
TEST_F(Hotkeys, AFirstRunBindsTheDefaultKeys) {
    std::filesystem::remove(ini());
    start();
    // The defaults written at the first start switch the boss click on.
    EXPECT_EQ(app.state.Input.BossMouseMessage, 519);
    // The same values as kGrave, kAlt and '1' to '5' (49 to 53), here coming from the reader's own
    // defaults and not from the fixture's ini file.
    EXPECT_TRUE(input.isRegistered(0, 192));
    host.activateMainWindow();
    EXPECT_EQ(input.registered().size(), 6u);
    for (int key = 49; key <= 53; ++key)
        EXPECT_TRUE(input.isRegistered(4, key)) << key;
    input.press(0, 192);
    EXPECT_FALSE(host.controlVisible(Control::MainWindow));
}

TEST_F(Hotkeys, ShutdownReleasesEveryHotkeyAndTheObserverForGood) {
    start();
    host.activateMainWindow();
    reader.onCloseRequested();
    EXPECT_TRUE(input.registered().empty());
    EXPECT_EQ(input.observers(), 0);
    // The window going away is no reason to register again.
    host.activateMainWindow();
    EXPECT_TRUE(input.registered().empty());
}

} // namespace tav

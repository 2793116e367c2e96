/*
 * Checks that the reading settings take effect both from Ebook.ini at start-up and from the
 * settings window while a book is open. The usual path is to start a reader, drop a book on it,
 * let open() play the user in the fake settings window, and then look at the stored keys, at
 * app.state and at what the fakes recorded. Reading is the common fixture; the ones built on it
 * add what one area needs: cleaned text, a reader that hides by itself, reading aloud. Keys meant
 * for start-up are written before start(), while a change saved in the window must show in the
 * running reader.
 */
#include "tests/window/InputFixture.h"

#include "host/text/TextOps.h"
#include "pages/PageLayout.h"
#include "pages/PagePainter.h"
#include "window/ReadingSettings.h"
#include "window/SeeThrough.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace tav {

namespace {

using Kind = DrawCall::Kind;

// Both references point into the host of the base fixture, which is built before them.
struct Reading : test::InputFixture {
    FakeSettingsWindow& window = host.fakeSettings();
    FakeWindowEffects& effects = host.fakeEffects();

    // The callback is handed over first, because the menu item opens the window and the callback
    // runs while it is open. The user's part is over when open() returns, so checks can follow
    // directly.
    void open(std::function<void(FakeSettingsWindow&)> user) {
        window.whileOpen(std::move(user));
        reader.onMenuItem(MenuItem::Settings);
    }
    // Activation comes last, after start-up: the Alt hotkeys act only while the reader is the
    // active window.
    void begin() {
        writeDefaultHotkeys();
        start();
        host.activateMainWindow();
    }
    void startWithBook(int lines = 1000) {
        begin();
        reader.onFileDropped(book("book.txt", lines));
    }
    // The book's lines on the page: x, y and text.
    std::vector<DrawCall> pageLines() {
        std::vector<DrawCall> lines;
        // The prefix keeps the status line and other drawn text out of the list, so this works
        // only for books whose lines start with "line".
        for (const DrawCall& c : host.fakeCanvas().screen())
            if (c.kind == Kind::Text && c.text.rfind("line", 0) == 0)
                lines.push_back(c);
        return lines;
    }
    // Needs at least one recorded colour key, since back() on an empty vector is undefined.
    int lastAlpha() const { return effects.colourKeys().back().alpha; }
};

// A reader of its own for each case of a table.
struct Fresh : Reading {
    // TestBody is pure virtual in ::testing::Test; this empty override is what lets a test create
    // a Fresh as a plain local object with its own directory, host and reader.
    void TestBody() override {}
};

} // namespace

TEST(PageLayoutText, SpacingAndMarginsAreReadForgivinglyAndDefaultToThePagesOwn) {
    // Numbers outside 1.0 to 2.5 are pulled to the nearer end (3 gives 2.5, 0.5 gives 1.0), a
    // leading number counts even with text behind it, and text that is no number gives 1.0.
    struct SpacingCase {
        const char* text;
        double spacing;
    } spacings[] = {{"", 1.0},    {"1.0", 1.0}, {"1.5", 1.5}, {"2.5", 2.5},   {"3", 2.5},
                    {"0.5", 1.0}, {"abc", 1.0}, {"nan", 1.0}, {"1.25x", 1.25}};
    for (const SpacingCase& c : spacings)
        EXPECT_EQ(ParseLineSpacing(c.text), c.spacing) << c.text;

    // Exactly four numbers are needed, split by commas or spaces, the first being the left margin
    // and the second the top one; three, five or semicolons give no margins at all. Each is held
    // to 0 to 400, so -5 becomes 0 and 9999 becomes 400.
    struct MarginCase {
        const char* text;
        std::optional<PageMargins> margins;
    } margins[] = {
        {"18,6,18,6", PageMargins{18, 6, 18, 6}},
        {" 40 ，30，40， 30 ", PageMargins{40, 30, 40, 30}}, // full-width commas and spaces
        {"0 0 0 0", PageMargins{0, 0, 0, 0}},
        {"-5,6,9999,6", PageMargins{0, 6, 400, 6}},
        {"", std::nullopt},
        {"18,6,18", std::nullopt},
        {"18,6,18,6,1", std::nullopt},
        {"18;6;18;6", std::nullopt},
    };
    for (const MarginCase& c : margins)
        EXPECT_EQ(ParseMargins(c.text), c.margins) << c.text;

    // The default spacing and absent margins turn into empty text, which the parsers above read
    // back as the same defaults.
    EXPECT_EQ(LineSpacingText(1.0), "");
    EXPECT_EQ(LineSpacingText(1.5), "1.5");
    EXPECT_EQ(LineSpacingText(1.25), "1.25");
    EXPECT_EQ(LineSpacingText(ParseLineSpacing("1.75")), "1.75");
    EXPECT_EQ(MarginsText(PageMargins{1, 2, 3, 4}), "1,2,3,4");
    EXPECT_EQ(MarginsText(std::nullopt), "");
}

// The conversion has to round: alpha 125 is 49.02 % of 255 and is shown as 49, while 49 % is
// 124.95 and must come back as 125. Cutting the fraction off would give 124.
TEST(OpacityPercent, RoundTripsAndTheDefaultLevelIsTheUsualAlpha) {
    for (int percent = 10; percent <= 100; ++percent)
        EXPECT_EQ(AlphaToPercent(PercentToAlpha(percent)), percent);
    EXPECT_EQ(PercentToAlpha(AlphaToPercent(125)), 125);
    EXPECT_EQ(PercentToAlpha(100), 255);
}

// A user who changes nothing sees the page as it has always been laid out:
// 21 lines from x 18, at y = i * 20 + 28 under the status line (6 without it),
// the same page count, whether the keys are missing or hold the defaults.
TEST_F(Reading, UnsetOrDefaultSettingsLeaveThePageAsItWas) {
    // A null pointer leaves the key out of the file, an empty string writes it without a value;
    // both must give the default page.
    struct Case {
        const char* spacing;
        const char* margins;
        bool title;
    } cases[] = {{nullptr, nullptr, true}, {"", "", true}, {"1.0", "", true}, {nullptr, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spacing ? c.spacing : "unset") + (c.title ? " title" : " no title"));
        // Each case has its own directory and host, so keys written for one cannot reach the next.
        test::TempDir fresh;
        FakeHost h{fresh.path()};
        App a{h};
        Reader r{a};
        h.setEventSink(&r);
        const auto put = [&](const char* section, const char* key, const std::string& value) {
            WriteProfileString(fresh.file("Ebook.ini"), std::string(section), std::string(key), value);
        };
        put("其他", "自动更新", "假");
        put("其他", "标题栏", c.title ? "真" : "假");
        if (c.spacing)
            put("窗口", "行距", c.spacing);
        if (c.margins)
            put("窗口", "页边距", c.margins);
        std::string text;
        for (int i = 1; i <= 1000; ++i)
            text += "line" + std::to_string(i) + "\r\n";
        fresh.write("book.txt", text);
        h.loadMainWindow();
        r.onFileDropped(fresh.file("book.txt"));

        const int linesPerPage = c.title ? 21 : 23; // 468 or 500 over 21.33
        EXPECT_EQ(a.state.LinesPerPage, linesPerPage);
        // Rounded up for the partly filled last page: 1020 / 21 gives 48 pages with the title bar,
        // 1022 / 23 gives 44 without it.
        EXPECT_EQ(a.state.PageCount, (1000 + linesPerPage - 1) / linesPerPage);
        ASSERT_TRUE(ShowPage(a, 3));
        std::vector<DrawCall> lines;
        for (const DrawCall& call : h.fakeCanvas().screen())
            if (call.kind == Kind::Text && call.font.size == 10 && call.text.rfind("line", 0) == 0)
                lines.push_back(call);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(linesPerPage));
        if (c.title) {
            const std::vector<DrawCall> screen = h.fakeCanvas().screen();
            const auto status = std::find_if(screen.begin(), screen.end(), [](const DrawCall& d) {
                // The status line is recognised by its page total, 48 padded to five digits.
                return d.text.find("/00048") != std::string::npos;
            });
            ASSERT_NE(status, screen.end());
            EXPECT_EQ(std::pair(status->x, status->y), std::pair(24, 6));
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].x, 18);
            // Lines are drawn 20 apart (10 * 96 / 72 * 1.5), although the expected count above
            // divides by 21.33. With the title bar, i = 2 gives 40 + 28 = 68.
            EXPECT_EQ(lines[i].y, static_cast<int>(i * 10.0 * 96 / 72 * 1.5 + (c.title ? 28 : 6)));
            // Page 3 follows two full pages: at 21 lines a page it starts with line43, at 23 with
            // line47.
            EXPECT_EQ(lines[i].text, "line" + std::to_string(2 * linesPerPage + 1 + static_cast<int>(i)));
        }
    }
}

// Saved in the settings window: the book is laid out again, the text at the
// top of the page stays there, and the lines follow spacing and margins.
TEST_F(Reading, SpacingAndMarginsFromTheSettingsWindowRelayTheBookAtTheSameText) {
    struct Case {
        const char* spacing;
        const char* margins;
        // statusY equals the top margin. The secondY of the last case is not checked, since that
        // page has a single line.
        int linesPerPage, left, secondY, statusY;
    } cases[] = {
        // (500 - 32) / (10 * 96 / 72 * 1.5 * 1.5) = 15.6; line 2 at 30 + 28.
        {"1.5", "", 15, 18, 58, 6},
        // (500 - 30 - 30 - 22) / 20 = 20.9, from 30 + 22.
        {"", "40,30,40,30", 20, 40, 72, 30},
        // (500 - 0 - 0 - 22) / 50 = 9.6: spacing and margins together.
        {"2.5", "0,0,0,0", 9, 0, 72, 0},
        // Margins taller than the page leave one line.
        {"", "0,400,0,400", 1, 0, 0, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spacing) + " / " + c.margins);
        Fresh f;
        auto& app = f.app;
        f.startWithBook();
        ASSERT_TRUE(ShowPage(app, 20));
        const std::string first = app.state.PageFirstLine;
        f.open([&](FakeSettingsWindow& w) {
            w.readingControls().lineSpacing = c.spacing;
            w.readingControls().margins = c.margins;
            w.clickButton();
        });
        EXPECT_EQ(f.get("窗口", "行距"), c.spacing);
        EXPECT_EQ(f.get("窗口", "页边距"), c.margins);
        EXPECT_EQ(app.state.LinesPerPage, c.linesPerPage);
        // The old first line only has to be somewhere on the new page, since pages are cut anew:
        // at 20 lines a page, line400 is the last line of page 20. The separator belongs to the
        // search so that the line is matched to its end.
        EXPECT_NE(ComposePage(app, app.state.CurrentPage).find(first + "|&|"), std::string::npos);
        const std::vector<DrawCall> lines = f.pageLines();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.linesPerPage));
        EXPECT_EQ(lines[0].x, c.left);
        for (const DrawCall& d : f.host.fakeCanvas().screen()) {
            if (d.text.find("/000") != std::string::npos) {
                // The status line stands 6 to the right of the left margin, as on the default
                // page, where 18 + 6 gives 24.
                EXPECT_EQ(std::pair(d.x, d.y), std::pair(c.left + 6, c.statusY)) << "the status line follows";
            }
        }
        if (lines.size() > 1) {
            EXPECT_EQ(lines[1].y, c.secondY);
        }
        // The window shows what was saved.
        f.open([&](FakeSettingsWindow& w) {
            EXPECT_EQ(w.readingControls().lineSpacing, c.spacing);
            EXPECT_EQ(w.readingControls().margins, c.margins);
        });
    }
}

TEST_F(Reading, NarrowerMarginsWrapTheTextIntoMoreLines) {
    writeDefaultHotkeys();
    start();
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += std::string(60, 'x') + "\r\n";
    dir.write("wide.txt", text);
    reader.onFileDropped(dir.file("wide.txt"));
    // TotalLines counts the lines after wrapping, so it shows a change of the text width: the
    // count stays for the same width and grows for a narrower column.
    const int before = app.state.TotalLines;
    set("窗口", "页边距", "18,6,0,0"); // the page's own left and right: the same wrapping
    open([](FakeSettingsWindow& w) {
        w.readingControls().margins = "18,6,0,0";
        w.clickButton();
    });
    EXPECT_EQ(app.state.TotalLines, before);
    open([](FakeSettingsWindow& w) {
        // 60 on the left and 120 on the right leave less room for the lines of 60 characters,
        // which then break more often.
        w.readingControls().margins = "60,6,120,6";
        w.clickButton();
    });
    EXPECT_GT(app.state.TotalLines, before);
}

TEST_F(Reading, AltThreeSwitchesBetweenOpaqueAndTheChosenLevel) {
    // Stored percent and expected alpha: 80 % of 255 is 204; 5 is raised to the lowest level, 10
    // %, whose 25.5 rounds to 26; a missing key or text that is no number falls back to 125.
    struct Case {
        const char* stored;
        int alpha;
    } cases[] = {{nullptr, 125}, {"80", 204}, {"5", 26}, {"100", 255}, {"abc", 125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "unset");
        Fresh f;
        f.writeDefaultHotkeys();
        if (c.stored)
            f.set("其他", "透明度", c.stored);
        f.start();
        f.host.activateMainWindow();
        // The first press goes to the chosen level and the second back to opaque; with 100 stored,
        // both are 255.
        f.input.press(kAlt, '3');
        EXPECT_EQ(f.lastAlpha(), c.alpha);
        f.input.press(kAlt, '3');
        EXPECT_EQ(f.lastAlpha(), 255);
    }
}

TEST_F(Reading, CtrlAndTheWheelSetTheLevelInsteadOfTurningThePage) {
    startWithBook();
    ASSERT_TRUE(ShowPage(app, 5));
    input.holdControl(true);
    input.mouse(mouse::kWheel, mouse::kNotchToward);
    EXPECT_EQ(app.state.CurrentPage, 5);
    EXPECT_EQ(lastAlpha(), PercentToAlpha(44)); // 49 % less 5
    EXPECT_EQ(get("其他", "透明度"), "44");
    // A notch away from the user adds 5, so two of them take the level from 44 to 54.
    input.mouse(mouse::kWheel, mouse::kNotchAway);
    input.mouse(mouse::kWheel, mouse::kNotchAway);
    EXPECT_EQ(get("其他", "透明度"), "54");
    // Twenty notches of 5 would take 54 far below zero; the level stops at 10, the same lower end
    // to which a stored 5 is raised.
    for (int i = 0; i < 20; ++i)
        input.mouse(mouse::kWheel, mouse::kNotchToward);
    EXPECT_EQ(get("其他", "透明度"), "10");
    // Alt+3 now goes to opaque, and back to the level the wheel set.
    input.press(kAlt, '3');
    EXPECT_EQ(lastAlpha(), 255);
    input.press(kAlt, '3');
    EXPECT_EQ(lastAlpha(), PercentToAlpha(10));

    // The pointer away from the page, another window in front, or no Ctrl:
    // the wheel is the pages' (or the other windows') again.
    const std::size_t keys = effects.colourKeys().size();
    // Ctrl is still held here: the pointer's place alone gives the wheel back to the pages, from 5
    // to 6.
    host.setMousePosition({900, 100});
    input.mouse(mouse::kWheel, mouse::kNotchToward);
    EXPECT_EQ(app.state.CurrentPage, 6);
    host.setMousePosition({100, 100});
    // With the pointer over the page but another window in front, the notch neither turns the page
    // nor sets the level.
    input.setMainWindowInFront(false);
    input.mouse(mouse::kWheel, mouse::kNotchToward);
    EXPECT_EQ(app.state.CurrentPage, 6);
    input.setMainWindowInFront(true);
    input.holdControl(false);
    input.mouse(mouse::kWheel, mouse::kNotchToward);
    EXPECT_EQ(app.state.CurrentPage, 7);
    // None of the three notches added a colour key, so the level stayed as it was in each case.
    EXPECT_EQ(effects.colourKeys().size(), keys);
}

TEST_F(Reading, TheSettingsWindowSetsTheLevelAndSaysWhenNoCompositorShowsIt) {
    begin();
    open([](FakeSettingsWindow& w) {
        // Nothing is stored yet, so the window opens with the default controls and without a note.
        EXPECT_EQ(w.readingControls(), ReadingControls{});
        EXPECT_EQ(w.readingNote(), "");
        w.clickButton();
    });
    // The font keys are saved each time; the tab's keys only when changed.
    const std::string before = dir.read("Ebook.ini");
    // The file is compared byte for byte with its state after the first save, when the font keys
    // were already in it; a tab key written without a change would show up here.
    open([](FakeSettingsWindow& w) { w.clickButton(); });
    EXPECT_EQ(dir.read("Ebook.ini"), before);

    input.press(kAlt, '3'); // half transparency on
    open([](FakeSettingsWindow& w) {
        // The page is translucent already, so saving has to change the alpha on the screen as
        // well; storing the number alone would leave the old level until the next switch.
        w.readingControls().opacityPercent = 30;
        w.clickButton();
    });
    EXPECT_EQ(get("其他", "透明度"), "30");
    EXPECT_EQ(lastAlpha(), PercentToAlpha(30)) << "applied at once";

    effects.setCompositing(false);
    open([](FakeSettingsWindow& w) {
        // A missing compositor does not take the stored level away: the window still shows 30 and
        // only adds a note that names the compositor.
        EXPECT_EQ(w.readingControls().opacityPercent, 30);
        EXPECT_NE(w.readingNote().find("合成管理器"), std::string::npos);
    });
}

// The tinted page is the dark page with its background let through at the
// chosen alpha; the see-through page and the dark page without it are as
// they were.
TEST_F(Reading, TheTintedPageLetsTheDarkBackgroundThroughAtItsAlpha) {
    writeDefaultHotkeys();
    start();
    reader.onMenuItem(MenuItem::SeeThrough); // the dark page
    // Without the tint the dark page is opaque, which is the state the tinted page must leave and
    // the see-through page must return to.
    EXPECT_EQ(effects.backgroundAlpha().alpha, 255);
    open([](FakeSettingsWindow& w) {
        w.readingControls().tintedPage = true;
        w.readingControls().tintPercent = 40;
        w.clickButton();
    });
    EXPECT_EQ(get("其他", "半透明底色"), "真");
    EXPECT_EQ(get("其他", "底色不透明度"), "40");
    // 40 % of 255 is exactly 102. The canvas keeps the same dark colour, so the page is painted as
    // before and only the alpha of its background changes.
    EXPECT_EQ(effects.backgroundAlpha(), (FakeWindowEffects::ColourKey{kDarkPageBack, 102}));
    EXPECT_EQ(host.fakeCanvas().backColour(), kDarkPageBack);
    reader.onMenuItem(MenuItem::SeeThrough); // back to see-through
    EXPECT_EQ(effects.backgroundAlpha().alpha, 255);

    // Read at the next start.
    Fresh next;
    next.writeDefaultHotkeys();
    next.set("其他", "半透明底色", "真");
    next.set("其他", "底色不透明度", "40");
    next.start();
    // A new reader opens on the see-through page even with the tint stored, so the menu item is
    // needed once to reach the dark one.
    next.reader.onMenuItem(MenuItem::SeeThrough);
    EXPECT_EQ(next.effects.backgroundAlpha(), (FakeWindowEffects::ColourKey{kDarkPageBack, 102}));
}

TEST_F(Reading, TheFaceListOffersTheUsualThreeThenTheInstalledChineseFaces) {
    writeDefaultHotkeys();
    set("字体", "字体名称", "AR PL UKai CN");
    window.installFaces({"AR PL UKai CN", "Noto Sans CJK SC", "宋体"});
    start();
    open([](FakeSettingsWindow& w) {
        // 宋体 is installed too but is missing from the added faces. These follow three fixed
        // entries, so index 3 is the first added face, the stored one, and index 4 the second.
        EXPECT_EQ(w.faceItems(), (std::vector<std::string>{"AR PL UKai CN", "Noto Sans CJK SC"}));
        EXPECT_EQ(w.faceIndex(), 3);
        w.setFaceIndex(4);
        w.setSizeIndex(40);
        w.clickButton();
    });
    EXPECT_EQ(get("字体", "字体名称"), "Noto Sans CJK SC");
    // Index 40 in the size list stands for size 48; the file holds the size and not the index.
    EXPECT_EQ(get("字体", "字体大小"), "48");
    EXPECT_EQ(app.state.FontName, "Noto Sans CJK SC");
}

} // namespace tav

namespace tav {

// A web novel with indented paragraphs, blank lines between them and an
// advertising line after every tenth, cleaned by the user's rules file.
struct Cleaning : Reading {
    // By default ten paragraphs, ten blank lines and one advertising line make 21 lines, just one
    // page, so each page starts with a paragraph. With adEvery = 2 the pattern is 5 lines long,
    // and the page starts move through it by one line from page to page.
    std::string novel(int adEvery = 10) {
        std::string text;
        for (int i = 1; i <= 300; ++i) {
            // Blank lines of CR LF alone are gone at loading already; these
            // hold a full-width space.
            text += "    第" + std::to_string(i) + "段正文\r\n　\r\n";
            if (i % adEvery == 0)
                text += "本书首发某某网，请记住本站网址\r\n";
        }
        dir.write("novel.txt", text);
        // The rules file is written together with the book, but it has no effect until cleaning is
        // switched on.
        dir.write("净化规则.txt", "# 广告\n本书首发\n");
        return dir.file("novel.txt");
    }
    // Goes through the settings window and not straight to the file, because saving there is what
    // lays the open book out again.
    void switchCleaning(bool on) {
        open([on](FakeSettingsWindow& w) {
            w.readingControls().cleaning = on;
            w.clickButton();
        });
    }
    std::string page() { return ComposePage(app, app.state.CurrentPage); }
};

TEST_F(Cleaning, TheRulesDropAdvertisingAndThePageKeepsItsTextEitherWay) {
    begin();
    reader.onFileDropped(novel());
    const int rawPages = app.state.PageCount;
    ASSERT_TRUE(ShowPage(app, 5));
    const std::string first = app.state.PageFirstLine;
    // Page 5 starts with paragraph 41, after four pages of ten paragraphs. The check also guards
    // substr(4) below, which cuts off four one-byte spaces.
    ASSERT_EQ(first.rfind("    第", 0), 0u) << first;

    switchCleaning(true);
    EXPECT_EQ(get("其他", "文本净化"), "真");
    // One advertising line after each tenth of 300 paragraphs makes 30. The blank lines vanish too
    // but are not part of this count.
    EXPECT_EQ(app.state.Reading.LinesDropped, 30);
    // The raw book has 300 + 300 + 30 = 630 lines on 30 pages. The 300 paragraphs alone fill 15
    // pages, below the limit of 30 / 2 + 2 = 17.
    EXPECT_LT(app.state.PageCount, rawPages / 2 + 2) << "no blank lines";
    // Cleaning replaces the four spaces with two full-width ones, so the paragraph is looked for
    // by its text behind the new indent.
    EXPECT_NE(page().find("　　" + first.substr(4) + "|&|"), std::string::npos) << page();
    for (int p = 1; p <= app.state.PageCount; ++p) {
        const std::string text = ComposePage(app, p);
        EXPECT_EQ(text.find("本书首发"), std::string::npos) << p;
        // The separator put in front lets the search find a blank line at the very top of a page
        // as well.
        EXPECT_EQ(("|&|" + text).find("|&|　|&|"), std::string::npos) << "a blank line on page " << p;
    }
    open([](FakeSettingsWindow& w) { EXPECT_NE(w.readingNote().find("删去 30 行"), std::string::npos); });

    // Back: the page that starts the cleaned one's text, as the book has it.
    const std::string cleanedFirst = app.state.PageFirstLine;
    // A full-width space takes three bytes in UTF-8, so the indent cut off below is 6 bytes long.
    ASSERT_EQ(cleanedFirst.rfind("　　第", 0), 0u) << cleanedFirst;
    switchCleaning(false);
    EXPECT_EQ(app.state.Reading.LinesDropped, 0);
    EXPECT_NE(page().find("    " + cleanedFirst.substr(6) + "|&|"), std::string::npos) << page();
}

TEST_F(Cleaning, APageThatStartsWithADroppedLineLandsOnTheTextAfterIt) {
    begin();
    reader.onFileDropped(novel(2)); // five lines a period: the pages start on each
    int adPage = 0;
    for (int p = 1; p <= app.state.PageCount && !adPage; ++p)
        if (ComposePage(app, p).rfind("本书首发", 0) == 0)
            adPage = p;
    ASSERT_GT(adPage, 0) << "the fixture has a page starting with an advertising line";
    ASSERT_TRUE(ShowPage(app, adPage));
    // The page's first paragraph after the advertising line.
    const std::vector<std::string> lines = SplitText(page(), kPageLineSeparator);
    // The search starts behind the advertising line and takes the first line indented like a
    // paragraph. Cleaning removes the page's own first line, so this is the text it has to land
    // on.
    const auto next = std::find_if(lines.begin() + 1, lines.end(),
                                   [](const std::string& l) { return l.rfind("    第", 0) == 0; });
    ASSERT_NE(next, lines.end());
    switchCleaning(true);
    EXPECT_NE(page().find("　　" + next->substr(4) + "|&|"), std::string::npos) << page();
    // Page 1 would mean that the place was lost and the reader was sent back to the start of the
    // book.
    EXPECT_GT(app.state.CurrentPage, 1);
}

// A page that starts with a line the book repeats lands where the reader was,
// not on the line's first occurrence.
TEST_F(Cleaning, ARepeatedFirstLineLandsNearThePageNotAtItsFirstOccurrence) {
    std::string text;
    // Every fifth line is the same short reply, 120 in all; the others carry their number and are
    // unique.
    for (int i = 1; i <= 600; ++i)
        text += i % 5 ? "    第" + std::to_string(i) + "段正文\r\n" : std::string("    “嗯。”\r\n");
    dir.write("repeats.txt", text);
    begin();
    reader.onFileDropped(dir.file("repeats.txt"));
    int repeated = 0;
    for (int p = app.state.PageCount / 2; p <= app.state.PageCount && !repeated; ++p)
        if (ComposePage(app, p).rfind("    “嗯。”|&|", 0) == 0)
            repeated = p;
    ASSERT_GT(repeated, 3) << "the fixture has a later page starting with the repeated line";
    ASSERT_TRUE(ShowPage(app, repeated));
    switchCleaning(true);
    // The text alone cannot tell one reply from another, so the page number is checked too: it has
    // to lie beyond the first third of the book.
    EXPECT_NE(page().find("　　“嗯。”|&|"), std::string::npos) << page();
    // Its first occurrence is on page 1.
    EXPECT_GT(app.state.CurrentPage, app.state.PageCount / 3)
        << app.state.CurrentPage << " of " << app.state.PageCount;
}

// Off by default: the rules file alone changes nothing.
TEST_F(Cleaning, WithoutTheSwitchTheBookIsAsWritten) {
    begin();
    reader.onFileDropped(novel());
    ASSERT_TRUE(ShowPage(app, 1));
    // The four-space indents and the blank line with its full-width space are still there.
    // Searching with rfind from position 0 tests the start of the page only.
    EXPECT_EQ(page().rfind("    第1段正文|&|　|&|    第2段正文|&|", 0), 0u) << page();
    EXPECT_EQ(app.state.Reading.LinesDropped, 0);
}

} // namespace tav

namespace tav {

struct HidingBySelf : Reading {
    static constexpr Point kAway{900, 700};
    static constexpr Point kOver{200, 200}; // inside the window at 50,50 .. 450,550
    // Moves the pointer first and ticks the watch after it, so that the tick sees the new
    // position.
    void point(Point p) {
        host.setMousePosition(p);
        host.tickWatch();
    }
};

TEST_F(HidingBySelf, OffByDefaultNothingWatches) {
    startWithBook(100);
    // A period of 0 means that the watch is off.
    EXPECT_EQ(host.watchPeriod(), 0);
}

// Under a compositor the window's alpha goes to 0 and back; without one the
// page is all key colour until the pointer is back.
TEST_F(HidingBySelf, ThePageFadesWhenThePointerLeavesAndComesBackWithIt) {
    for (const bool compositing : {true, false}) {
        SCOPED_TRACE(compositing ? "compositor" : "none");
        Fresh f;
        // Written before the reader starts, so the watch runs without a visit to the settings
        // window.
        f.set("其他", "离开隐藏", "真");
        f.effects.setCompositing(compositing);
        f.startWithBook(300);
        ASSERT_TRUE(ShowPage(f.app, 3));
        ASSERT_EQ(f.host.watchPeriod(), 250);
        const auto point = [&](Point p) {
            f.host.setMousePosition(p);
            f.host.tickWatch();
        };
        point(kAway); // never over it yet: stays
        EXPECT_FALSE(f.app.state.Reading.FadedOut);
        point(kOver);
        point(kAway);
        EXPECT_TRUE(f.app.state.Reading.FadedOut);
        if (compositing) {
            EXPECT_EQ(f.lastAlpha(), 0);
        }
        // A page turned meanwhile is not shown either.
        f.host.advance(300);
        ShowPage(f.app, 4);
        point(kAway);
        // Without a compositor there is no alpha to hide behind: drawing the text of page 4 now
        // would put it on the screen while the reader counts as hidden.
        if (!compositing) {
            bool text = false;
            for (const DrawCall& c : f.host.fakeCanvas().screen())
                text = text || c.kind == Kind::Text;
            EXPECT_FALSE(text);
            EXPECT_EQ(f.host.fakeCanvas().backColour(), f.app.state.BackColour);
        }
        point(kOver);
        EXPECT_FALSE(f.app.state.Reading.FadedOut);
        EXPECT_EQ(f.lastAlpha(), 255);
        // The page turned while faded is kept: 4 comes back, not the 3 that was there when the
        // pointer left.
        EXPECT_EQ(f.app.state.CurrentPage, 4);
        EXPECT_NE(f.host.fakeCanvas().screen().size(), 1u) << "the page is drawn again";
    }
}

TEST_F(HidingBySelf, TheBossKeyShowsAFadedReaderWhole) {
    set("其他", "离开隐藏", "真");
    startWithBook(100);
    point(kOver);
    point(kAway);
    ASSERT_EQ(lastAlpha(), 0);
    // The first press hides the window while it is faded. The second must bring it back at full
    // alpha, or the window would be shown with nothing to see in it.
    input.press(0, kGrave);
    EXPECT_FALSE(mainShown());
    input.press(0, kGrave);
    EXPECT_TRUE(mainShown());
    EXPECT_EQ(lastAlpha(), 255);
    point(kAway); // the pointer still away: it stays until it came over once
    EXPECT_EQ(lastAlpha(), 255);
}

TEST_F(HidingBySelf, AnIdleReaderHidesAsTheBossKeyHidesItAndComesBackWithIt) {
    set("其他", "闲置隐藏", "5");
    startWithBook(300);
    ASSERT_EQ(host.watchPeriod(), 250);
    point(kAway);
    // The limit is 5000, counted from the last activity. After 4000 the reader is still there; the
    // page turn starts the count anew, so the next 4000 stay below the limit too, although 8000
    // have passed in all.
    host.advance(4000);
    point(kAway);
    EXPECT_TRUE(mainShown());
    input.press(kAlt, '2'); // a page turn: five seconds again from now
    host.advance(4000);
    point(kAway);
    EXPECT_TRUE(mainShown());
    // 6000 after the page turn is over the limit; only the pointer being over the page at this
    // tick keeps the reader on the screen.
    host.advance(2000);
    point(kOver); // the pointer over it counts too
    EXPECT_TRUE(mainShown());
    // Exactly 5000 since the pointer was seen over the page: reaching the limit is enough to hide.
    host.advance(5000);
    point(kAway);
    EXPECT_FALSE(mainShown());
    input.press(0, kGrave);
    EXPECT_TRUE(mainShown());
    EXPECT_EQ(app.state.CurrentPage, 2);
}

TEST_F(HidingBySelf, TheSettingsWindowSwitchesBothAndStoresThem) {
    startWithBook(100);
    open([](FakeSettingsWindow& w) {
        w.readingControls().leaveHide = true;
        w.readingControls().idleSeconds = 30;
        w.clickButton();
    });
    EXPECT_EQ(get("其他", "离开隐藏"), "真");
    EXPECT_EQ(get("其他", "闲置隐藏"), "30");
    EXPECT_EQ(host.watchPeriod(), 250);
    point(kOver);
    point(kAway);
    ASSERT_TRUE(app.state.Reading.FadedOut);
    // The page is faded when the settings change. Switching both off stops the watch, so the
    // saving itself has to bring the page back; no later tick would do it.
    open([](FakeSettingsWindow& w) {
        EXPECT_TRUE(w.readingControls().leaveHide);
        w.readingControls().leaveHide = false;
        w.readingControls().idleSeconds = 0;
        w.clickButton();
    });
    EXPECT_EQ(host.watchPeriod(), 0);
    EXPECT_FALSE(app.state.Reading.FadedOut);
    EXPECT_EQ(lastAlpha(), 255);
}

} // namespace tav

namespace tav {

struct ReadingAloud : Reading {
    FakeSpeech& speech = host.fakeSpeech();
    // Builds the text the engine should be given: the lines of the page without the empty ones,
    // with a line break between them and none at either end.
    std::string spoken(int page) {
        std::string text;
        for (const std::string& line : SplitText(ComposePage(app, page), kPageLineSeparator))
            if (!line.empty())
                text += (text.empty() ? "" : "\n") + line;
        return text;
    }
};

TEST_F(ReadingAloud, ReadsThePageTurnsAtItsEndAndStopsAfterTheLastPage) {
    startWithBook(50); // three pages of 21 lines
    ASSERT_EQ(app.state.PageCount, 3);
    ASSERT_TRUE(ShowPage(app, 2));
    reader.onMenuItem(MenuItem::ReadAloud);
    ASSERT_EQ(speech.said(), (std::vector<std::string>{spoken(2)}));
    // Page 1 holds 21 lines, so the text of page 2 begins with line22.
    EXPECT_EQ(speech.said()[0].rfind("line22\nline23\n", 0), 0u);
    EXPECT_EQ(host.menuItemText(MenuItem::ReadAloud), "停止朗读..");
    // finish() plays the engine reaching the end of its text, which is what turns the page and
    // hands over the next one.
    speech.finish();
    EXPECT_EQ(app.state.CurrentPage, 3);
    ASSERT_EQ(speech.said().size(), 2u);
    EXPECT_EQ(speech.said()[1], spoken(3));
    // On the last page the same event ends the reading: no page is turned, nothing more is said
    // and the menu item gets its first wording back.
    speech.finish();
    EXPECT_EQ(app.state.CurrentPage, 3);
    EXPECT_EQ(speech.said().size(), 2u) << "nothing after the last page";
    EXPECT_FALSE(app.state.Reading.ReadingAloud);
    EXPECT_EQ(host.menuItemText(MenuItem::ReadAloud), "朗读..");
}

TEST_F(ReadingAloud, AHiddenReaderNeverSpeaksAndAPageTurnRestartsReading) {
    startWithBook(200);
    // The remote command starts reading like the menu item does; given once more further down, it
    // stops it.
    reader.onRemoteCommand(RemoteCommand::ReadAloud);
    ASSERT_EQ(speech.state(), Speech::State::Speaking);
    input.press(0, kGrave); // the boss key
    EXPECT_FALSE(mainShown());
    EXPECT_EQ(speech.state(), Speech::State::Paused);
    speech.finish(); // a paused engine finishes nothing
    EXPECT_EQ(app.state.CurrentPage, 1);
    host.advance(600);
    input.mouse(mouse::kMiddleDown, 0); // the middle click shows it again
    EXPECT_TRUE(mainShown());
    EXPECT_EQ(speech.state(), Speech::State::Speaking);
    EXPECT_EQ(speech.said().size(), 1u) << "resumed where it paused";

    input.press(kAlt, '2'); // the user turns the page
    EXPECT_EQ(app.state.CurrentPage, 2);
    EXPECT_GE(speech.stops(), 1);
    // Two texts in all, page 1 and page 2: showing the reader again resumed the first without
    // handing it over a second time, and the page turn brought the second.
    ASSERT_EQ(speech.said().size(), 2u);
    EXPECT_EQ(speech.said()[1], spoken(2));

    reader.onRemoteCommand(RemoteCommand::ReadAloud); // again: it stops
    EXPECT_FALSE(app.state.Reading.ReadingAloud);
    EXPECT_EQ(speech.state(), Speech::State::Ready);
    // An end reported after the reading was stopped must not turn the page.
    speech.finish();
    EXPECT_EQ(app.state.CurrentPage, 2);
}

TEST_F(ReadingAloud, WithoutABookOrAnEngineNothingIsSpoken) {
    begin();
    // No book is open, so the command leaves no text with the engine and the reading flag stays
    // off.
    reader.onMenuItem(MenuItem::ReadAloud);
    EXPECT_TRUE(speech.said().empty());
    EXPECT_FALSE(app.state.Reading.ReadingAloud);

    reader.onFileDropped(book("book.txt", 100));
    speech.setAvailable(false);
    const std::size_t messages = host.messages().size();
    reader.onMenuItem(MenuItem::ReadAloud);
    EXPECT_FALSE(app.state.Reading.ReadingAloud);
    // With a book but no engine the user is told, in exactly one message.
    EXPECT_EQ(host.messages().size(), messages + 1);
}

TEST_F(ReadingAloud, RateAndVoiceComeFromTheSettingsWindow) {
    startWithBook(100);
    speech.setVoices({"zh", "en"});
    open([](FakeSettingsWindow& w) {
        EXPECT_EQ(w.voiceItems(), (std::vector<std::string>{"zh", "en"}));
        w.readingControls().speechRate = 4;
        w.readingControls().voice = "zh";
        w.clickButton();
    });
    EXPECT_EQ(get("其他", "朗读语速"), "4");
    EXPECT_EQ(get("其他", "朗读声音"), "zh");
    reader.onMenuItem(MenuItem::ReadAloud);
    // The setting counts in tenths: the file keeps 4 and the engine gets 0.4.
    EXPECT_DOUBLE_EQ(speech.rate(), 0.4);
    EXPECT_EQ(speech.voice(), "zh");
}

} // namespace tav

#include "bookmarks/PlaceLines.h"

#include "app/Reader.h"
#include "book/CleanText.h"
#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "host/fake/FakeHost.h"
#include "host/files/ProfileFile.h"
#include "host/text/TextOps.h"
#include "pages/PagePainter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tav {

namespace {

constexpr const char* kRules = "本书首发\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The file's text with field k of every entry (path 0, percentage 1,
// cleaning 2, lines from 3) set to value; from 3 on, the lines are replaced.
std::string withField(const std::string& text, std::size_t k, const std::string& value) {
    std::vector<std::string> lines = SplitText(text, "\n");
    std::string out = lines.front() + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        std::vector<std::string> fields = SplitText(lines[i], "\t");
        fields.resize(std::max(k + 1, std::min<std::size_t>(fields.size(), 3)));
        if (k >= 3)
            fields.resize(k + 1);
        fields[k] = value;
        for (std::size_t f = 0; f < fields.size(); ++f)
            out += (f ? "\t" : "") + fields[f];
        out += "\n";
    }
    return out;
}

// One start of the reader in the run directory, ended by its menu's quit.
struct ReaderRun {
    FakeHost host;
    App app{host};
    Reader reader{app};
    explicit ReaderRun(const std::string& dir) : host(dir) {
        host.setEventSink(&reader);
        host.loadMainWindow();
        host.activateMainWindow();
    }
    std::string page() { return ComposePage(app, app.state.CurrentPage); }
    void quit() { reader.onMenuItem(MenuItem::Quit); }
};

// A web novel whose advertising sits at its start only, so cleaning it moves
// the percentage of every later page: 150 advertising lines, then 300
// paragraphs, indented with blanks.
struct PlaceLinesTest : ::testing::Test {
    test::TempDir dir;
    std::string book = dir.file("novel.txt");

    PlaceLinesTest() {
        std::string text;
        for (int i = 1; i <= 150; ++i)
            text += "本书首发某某网" + std::to_string(i) + "\r\n";
        for (int i = 1; i <= 300; ++i)
            text += "    第" + std::to_string(i) + "段正文\r\n";
        dir.write("novel.txt", text);
        dir.write("净化规则.txt", kRules);
        WriteProfileString(dir.file("Ebook.ini"), "其他", "自动打开", "真");
    }
    void cleaning(bool on) {
        WriteProfileString(dir.file("Ebook.ini"), "其他", "文本净化", on ? "真" : "假");
    }
    // Reads the novel to the page that shows paragraph n and quits; the
    // page's first line without its indentation.
    std::string readTo(int paragraph) {
        ReaderRun run(dir.path());
        run.reader.onFileDropped(book);
        const int page = FindPageOfTextForTest(run, paragraph);
        EXPECT_TRUE(ShowPage(run.app, page));
        const std::string first = std::string(WithoutIndent(run.app.state.PageFirstLine));
        run.quit();
        return first;
    }
    static int FindPageOfTextForTest(ReaderRun& run, int paragraph) {
        const std::string text = "第" + std::to_string(paragraph) + "段正文|&|";
        for (int p = 1; p <= run.app.state.PageCount; ++p)
            if (ComposePage(run.app, p).find(text) != std::string::npos)
                return p;
        return 0;
    }
};

} // namespace

// The reader is read to a page, quits, and starts again with cleaning
// switched or the rules changed: the reopened page shows the text the old one
// began with, where the percentage alone would have missed it.
TEST_F(PlaceLinesTest, ABookReopenedWithOtherCleaningShowsTheSameText) {
    struct Case {
        const char* name;
        bool before, after;
        const char* rulesAfter;
    };
    const Case cases[] = {
        {"off to on", false, true, kRules},
        {"on to off", true, false, kRules},
        {"other rules", true, true, "本书首发某某网1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("净化规则.txt", kRules);
        cleaning(c.before);
        const std::string first = readTo(200);
        ASSERT_EQ(first.rfind("第", 0), 0u) << first;
        cleaning(c.after);
        dir.write("净化规则.txt", c.rulesAfter);
        ReaderRun again(dir.path());
        ASSERT_EQ(again.app.state.LoadedBookPath, book);
        EXPECT_NE(again.page().find(first + "|&|"), std::string::npos) << again.page();
        // The fixture shows the fault: the percentage leads elsewhere.
        const double percent = RecordPercent(again.app.state.HistoryRecords[1]);
        const std::string atPercent =
            ComposePage(again.app, PercentToPage(percent, again.app.state.PageCount));
        EXPECT_EQ(atPercent.find(first + "|&|"), std::string::npos) << atPercent;
        again.quit();
    }
}

// The history list opens the book at the whole percent of its place; with the
// cleaning switched since, on the text the place began with.
TEST_F(PlaceLinesTest, TheHistoryListFindsTheTextToo) {
    cleaning(false);
    const std::string first = readTo(200);
    cleaning(true);
    WriteProfileString(dir.file("Ebook.ini"), "其他", "自动打开", "假");
    ReaderRun again(dir.path());
    ASSERT_TRUE(again.app.state.LoadedBookPath.empty());
    ShowHistoryList(again.app);
    again.reader.onListMouseMove(0, 20); // the book's position row
    again.reader.onListObjectDoubleClick(ListPanelOf(again.app).HighlightObject());
    ASSERT_EQ(again.app.state.LoadedBookPath, book);
    EXPECT_NE(again.page().find(first + "|&|"), std::string::npos) << again.page();
}

// With the same cleaning the percentage decides, as it always has; lines that
// are nowhere near fall back to it; so does a file that is garbage.
TEST_F(PlaceLinesTest, WhatCannotBeUsedLeavesThePercentage) {
    struct Case {
        const char* name;
        bool switchCleaning;
        std::function<std::string(const std::string&)> edit; // of the file's text
    };
    const Case cases[] = {
        {"same cleaning, lines elsewhere", false,
         [](const std::string& t) { return withField(t, 3, "第10段正文"); }},
        {"lines not in the book", true,
         [](const std::string& t) { return withField(t, 3, "不在书中的一行"); }},
        {"garbage", true,
         [](const std::string&) { return std::string("\xff\xfe") + '\0' + "\t\\q\n\n\t\t"; }},
        {"no header", true, [](const std::string& t) { return t.substr(t.find('\n') + 1); }},
        {"bad escape", true, [](const std::string& t) { return replaced(t, "\t    第", "\t\\x    第"); }},
        {"another percentage", true, [](const std::string& t) { return withField(t, 1, "12.5"); }},
        {"missing", true, [](const std::string&) { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cleaning(false);
        readTo(200);
        dir.write(kPlaceLinesFile, c.edit(dir.read(kPlaceLinesFile)));
        cleaning(c.switchCleaning);
        ReaderRun again(dir.path());
        ASSERT_EQ(again.app.state.LoadedBookPath, book);
        const double percent = RecordPercent(again.app.state.HistoryRecords[1]);
        EXPECT_EQ(again.app.state.CurrentPage, PercentToPage(percent, again.app.state.PageCount));
        // The next save writes a sound file again.
        again.quit();
        const std::vector<PlaceLines> entries = ParsePlaceLines(dir.read(kPlaceLinesFile));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].path, book);
    }
}

TEST(PlaceLinesFile, RoundTripsAnyPathAndKeepsToItsBounds) {
    const std::vector<PlaceLines> entries{
        {"/书/a\tb\\c\nd\r.txt", "12.5", "1:00ff", {"　　第一行", "tab\there", "back\\slash"}},
        {std::string("/latin1/\xe9t\xe9.txt"), "0", "0", {}},
    };
    const std::vector<PlaceLines> back = ParsePlaceLines(PlaceLinesText(entries));
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].path, entries[i].path);
        EXPECT_EQ(back[i].percent, entries[i].percent);
        EXPECT_EQ(back[i].cleaning, entries[i].cleaning);
        EXPECT_EQ(back[i].lines, entries[i].lines);
    }
    EXPECT_EQ(PlaceLinesText(entries).find('\r'), std::string::npos);

    // A hand-edited file of many books and over-long lines is read only in part.
    std::vector<PlaceLines> many;
    for (int i = 0; i < 500; ++i)
        many.push_back({"/b/" + std::to_string(i), "1", "0", {std::string(i == 3 ? 100000 : 10, 'x')}});
    const std::vector<PlaceLines> read = ParsePlaceLines(PlaceLinesText(many));
    EXPECT_EQ(read.size(), 200u);
    EXPECT_EQ(read[3].path, "/b/4") << "the over-long line is skipped";
}

// Books that left the history leave the file with them.
TEST_F(PlaceLinesTest, OnlyBooksOfTheHistoryAreKept) {
    std::vector<PlaceLines> old{{dir.file("gone.txt"), "5", "0", {"x"}}};
    dir.write(kPlaceLinesFile, PlaceLinesText(old));
    const std::string first = readTo(10);
    const std::vector<PlaceLines> entries = ParsePlaceLines(dir.read(kPlaceLinesFile));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, book);
    EXPECT_EQ(entries[0].cleaning, "0");
    ASSERT_FALSE(entries[0].lines.empty());
    EXPECT_EQ(WithoutIndent(entries[0].lines.front()), first);
}

} // namespace tav

#include "reader/FindInBook.h"
#include "app/Reader.h"
#include "book/BookSearch.h"
#include "book/LoadBook.h"
#include "bookmarks/ListPanel.h"
#include "pages/PagePainter.h"
#include "reader/Relayout.h"

#include "tests/book/BookFixture.h"
#include "tests/support/EncodeText.h"

#include <string>
#include <vector>

namespace tav {
namespace {

constexpr int kKeyF = 0x46, kKeyF3 = 0x72, kCtrl = 1, kShift = 2;

// 60 short lines, 20 to a page; "灯笼" on lines 5 (page 1), 25 and 27
// (page 2) and 47 (page 3).
std::string lanternBook() {
    std::string text;
    for (int i = 1; i <= 60; ++i) {
        text += "第" + std::to_string(i) + "行";
        if (i == 5 || i == 25 || i == 27 || i == 47)
            text += "挂着灯笼";
        text += "\r\n";
    }
    return text;
}

struct Finding : test::BookFixture {
    Reader reader{app};

    Finding() {
        host.setEventSink(&reader);
        host.setControlHeight(Control::ListSurface, 160); // ten rows
        ListPanelOf(app).Bind(app);
    }

    void open(const std::string& bytes, std::size_t pieceBytes = kPieceBytes) {
        app.state.BookPath = book("book.txt", bytes);
        ASSERT_TRUE(LoadBook(app, app.state.BookPath, pieceBytes));
        ShowPage(app, 1);
    }

    void find(const std::string& word) {
        host.answerNextInput(word);
        reader.onReaderKey(kKeyF, kCtrl);
    }

    std::vector<std::string> rows() {
        std::vector<std::string> texts;
        for (const ListItem& item : ListPanelOf(app).entries())
            texts.push_back(item.text);
        return texts;
    }

    std::vector<int> hitPages() {
        std::vector<int> pages;
        for (const SearchHit& hit : app.state.Search.hits)
            pages.push_back(PageOfHit(app, hit));
        return pages;
    }

    // The underlines on screen: (text, from, count).
    std::vector<std::tuple<std::string, int, int>> underlines() {
        std::vector<std::tuple<std::string, int, int>> found;
        for (const DrawCall& c : host.fakeCanvas().screen())
            if (c.kind == DrawCall::Kind::Underline)
                found.emplace_back(c.text, c.x2, c.y2);
        return found;
    }
};

TEST_F(Finding, CtrlFListsEveryHitWithItsPageAndMarksTheRowFromTheCurrentPage) {
    open(lanternBook());
    ShowPage(app, 2);
    find("灯笼");

    ASSERT_EQ(host.inputBoxes().size(), 1u);
    EXPECT_TRUE(host.controlVisible(Control::ListSurface));
    EXPECT_TRUE(app.state.ListShowsSearch);
    // Each row: the page, the start of the hit's line, the hit marked, what follows.
    EXPECT_EQ(rows(), (std::vector<std::string>{"1页 第5行挂着【灯笼】 第6行 第7行 第8行",
                                                "2页 第25行挂着【灯笼】 第26行 第27行挂着灯笼",
                                                "2页 第27行挂着【灯笼】 第28行 第29行 第3",
                                                "3页 第47行挂着【灯笼】 第48行 第49行 第5"}));
    // The first hit on or after page 2 is marked; the page is unchanged.
    EXPECT_EQ(ListPanelOf(app).Selection(), (ItemPos{2, 0, 0}));
    EXPECT_EQ(app.state.CurrentPage, 2);
}

TEST_F(Finding, ADoubleClickShowsTheHitsPageWithTheHitUnderlined) {
    open(lanternBook());
    find("灯笼");
    ListPanelOf(app).SelectRow(app, 4);
    reader.onListObjectDoubleClick(ListPanelOf(app).HighlightObject());

    EXPECT_FALSE(host.controlVisible(Control::ListSurface));
    EXPECT_EQ(app.state.CurrentPage, 3);
    EXPECT_EQ(underlines(), (std::vector<std::tuple<std::string, int, int>>{{"第47行挂着灯笼", 6, 2}}));
}

TEST_F(Finding, F3AndShiftF3GoOnFromTheCurrentPageAndWrapAround) {
    open(lanternBook());
    find("灯笼");
    HideList(app);
    struct Step {
        int modifiers;
        int page;       // shown after the key
        int hit;        // marked
        int turnTo = 0; // the user turns to this page first
    } steps[] = {
        {0, 1, 0},         // the first hit on page 1
        {0, 2, 1},         // next
        {0, 2, 2},         // the second hit on the same page
        {0, 3, 3},         //
        {0, 1, 0},         // past the last: round to the first
        {kShift, 3, 3},    // back past the first
        {kShift, 2, 2},    //
        {0, 3, 3, 3},      // turned to page 3, the hit marked on 2: the first hit on 3
        {kShift, 2, 2, 2}, // turned back to 2, the mark on 3: the last hit up to 2
        {0, 1, 0, 1},      // turned to 1: the first hit on it
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.hit);
        if (st.turnTo)
            ShowPage(app, st.turnTo);
        reader.onReaderKey(kKeyF3, st.modifiers);
        EXPECT_EQ(app.state.CurrentPage, st.page);
        EXPECT_EQ(app.state.Search.current, st.hit);
        EXPECT_EQ(underlines().size(), 1u);
    }
    EXPECT_FALSE(host.controlVisible(Control::ListSurface)); // F3 opens no list
}

TEST_F(Finding, NothingFoundSaysSo) {
    open(lanternBook());
    find("灯笼");
    find("月亮"); // the last search's rows go
    EXPECT_EQ(rows(), std::vector<std::string>{"未找到"});
    reader.onListObjectDoubleClick(ListPanelOf(app).HighlightObject());
    EXPECT_EQ(app.state.CurrentPage, 1);
}

TEST_F(Finding, AWordOnEveryLineStopsAtTheMostHitsAndSaysSo) {
    open(lanternBook(), 100);
    app.state.ListShowsSearch = true;
    FillFromSearch(app);
    EXPECT_EQ(SearchBook(
                  app, "行", [&] { AppendSearchRows(app); }, 5),
              SearchOutcome::Complete);
    AppendSearchRows(app); // as the flow ends
    EXPECT_TRUE(app.state.Search.truncated);
    ASSERT_EQ(app.state.Search.hits.size(), 5u);
    EXPECT_EQ(rows().size(), 6u);
    EXPECT_EQ(rows().back(), "只列出前5处");
    // The next search is whole again.
    find("灯笼");
    EXPECT_FALSE(app.state.Search.truncated);
    EXPECT_EQ(rows().size(), 4u);
}

TEST_F(Finding, FindsTheSameHitsInEveryEncodingAndAnEpubBook) {
    const std::string text = lanternBook() + "ＡＢ　ｃ";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", text},
        {"GBK", test::EncodeText(text, "GB18030")},
        {"UTF-16LE", test::Utf16Book(text)},
        {"UTF-16BE", test::Utf16Book(text, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.bytes, 100); // several chunks
        ASSERT_GT(app.state.ChunkBoxes.size(), 3u);
        find("灯笼");
        EXPECT_EQ(hitPages(), (std::vector<int>{1, 2, 2, 3}));
        find("ab c");
        EXPECT_EQ(hitPages(), std::vector<int>{4});
    }
    // An EPUB book is searched in the chunks its conversion gave.
    app.state.BookIsEpub = true;
    app.state.TextChunks = {"第一章\r\n灯笼", "灯笼\r\n" + lanternBook()};
    app.state.BookPath = dir.file("book.epub");
    ASSERT_TRUE(LoadBook(app, app.state.BookPath));
    ShowPage(app, 1);
    find("灯笼");
    EXPECT_EQ(hitPages(), (std::vector<int>{1, 1, 1, 2, 2, 3}));
}

TEST_F(Finding, EveryEncodingMarksTheSameCharactersOfEveryHit) {
    // Hits cut by line ends and by the chunks' ends, which fall elsewhere in
    // each encoding. (A row's context ends with its chunk, so rows may differ.)
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "甲乙灯笼" + std::to_string(i) + (i % 3 == 0 ? "灯\r\n笼" : "，灯笼。") + "\r\n";
    auto marks = [&](const std::string& bytes) {
        open(bytes, 64);
        find("灯笼");
        HideList(app);
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < app.state.Search.hits.size(); ++i) {
            reader.onReaderKey(kKeyF3, 0);
            for (const auto& [line, from, count] : underlines())
                seen.push_back(std::to_string(app.state.CurrentPage) + " " + line + " " +
                               std::to_string(from) + "+" + std::to_string(count));
        }
        return seen;
    };
    const std::vector<std::string> utf8 = marks(text);
    EXPECT_EQ(app.state.Search.hits.size(), 60u);
    EXPECT_EQ(marks(test::Utf16Book(text)), utf8);
    EXPECT_EQ(marks(test::Utf16Book(text, true)), utf8);
    EXPECT_EQ(marks(test::EncodeText(text, "GB18030")), utf8);
}

TEST_F(Finding, AGbkBooksBytesMatchOnlyOnWholeCharacters) {
    // "业屏鼲" is D2B5 C6C1 FD40 in GBK: "灯笼" (B5C6 C1FD) lies inside it,
    // starting on a trail byte; and again after a line break.
    open(test::EncodeText("业屏鼲\r\n业\r\n屏鼲\r\n挂着灯笼\r\n", "GB18030"));
    find("灯笼");
    EXPECT_EQ(rows(), std::vector<std::string>{"1页 挂着【灯笼】"});
}

TEST_F(Finding, AHitAcrossAChunkBoundaryIsFoundOnceAndUnderlinedOnBothLines) {
    // Chunks of at most 24 bytes end before a line break: "灯" ends one, "笼" starts the next.
    std::string text = "一二三四五六灯\r\n笼八九十\r\n";
    open(text, 24);
    ASSERT_GT(app.state.ChunkBoxes.size(), 1u);
    find("灯笼");
    ASSERT_EQ(app.state.Search.hits.size(), 1u);
    EXPECT_EQ(rows(), std::vector<std::string>{"1页 一二三四五六【灯笼】八九十"});
    HideList(app);
    reader.onReaderKey(kKeyF3, 0);
    EXPECT_EQ(underlines(),
              (std::vector<std::tuple<std::string, int, int>>{{"一二三四五六灯", 6, 1}, {"笼八九十", 0, 1}}));
}

TEST_F(Finding, ANewSearchOrClosingTheListStopsTheOneRunning) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "灯笼在第" + std::to_string(i) + "行\r\n";
    open(text, 64);
    // A user closes the list while the search serves events.
    int runs = 0;
    std::size_t rowsWhileRunning = 0;
    host.onPendingEvents([&] {
        if (++runs == 3) {
            rowsWhileRunning = ListPanelOf(app).entries().size();
            HideList(app);
        }
    });
    find("灯笼");
    EXPECT_GT(rowsWhileRunning, 0u); // the first rows showed before the search ended
    const std::size_t stoppedAt = app.state.Search.hits.size();
    EXPECT_GT(stoppedAt, 0u);
    EXPECT_LT(stoppedAt, 200u);
    EXPECT_FALSE(app.state.Search.complete);

    // A second search started while the first runs: only its own hits stay.
    runs = 0;
    host.onPendingEvents([&] {
        if (++runs == 3)
            find("第1");
    });
    find("灯笼");
    EXPECT_EQ(app.state.Search.text, "第1");
    EXPECT_TRUE(app.state.Search.complete);
    EXPECT_EQ(app.state.Search.hits.size(), 111u); // 第1, 第10..19, 第100..199
    for (const SearchHit& hit : app.state.Search.hits)
        EXPECT_NE(hit.context.find("【第1】"), std::string::npos) << hit.context;
}

TEST_F(Finding, ARelayoutKeepsTheHitsOnTheirPages) {
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "这是一段很长的文字，足以在窄一些的页面上折成两行，第" + std::to_string(i) + "段" +
                (i % 10 == 0 ? "灯笼" : "") + "\r\n";
    open(text);
    find("灯笼");
    HideList(app);
    const std::vector<int> before = hitPages();
    // A narrower page wraps every line in two.
    app.state.WindowWidth = 250;
    ReloadAtFirstLine(app);
    const std::vector<int> after = hitPages();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        ShowPage(app, after[i]);
        // The hit's page holds the hit's text.
        EXPECT_NE(ComposePage(app, after[i]).find(std::to_string((i + 1) * 10) + "段灯"), std::string::npos);
    }
    EXPECT_GT(after.back(), before.back()); // the pages did move
    ShowList(app);
    EXPECT_EQ(rows().front().substr(0, rows().front().find("页")), std::to_string(after.front()));
}

} // namespace
} // namespace tav

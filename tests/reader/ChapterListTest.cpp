#include "reader/ChapterList.h"
#include "app/Reader.h"
#include "book/LoadBook.h"
#include "bookmarks/ListPanel.h"
#include "pages/PagePainter.h"

#include "tests/book/BookFixture.h"
#include "tests/support/EncodeText.h"

#include <string>

namespace tav {
namespace {

// A preface, then two volumes of 40 chapters each (the second volume's
// chapters are numbered from 1 again), each heading followed by 9 lines: 800
// lines after 3 of the preface, 41 pages of 20.
std::string twoVolumes() {
    std::string text = "序言的一行\r\n序言的二行\r\n序言的三行\r\n";
    for (int volume = 1; volume <= 2; ++volume)
        for (int i = 1; i <= 40; ++i) {
            text += "第" + std::to_string(i) + "章 卷" + std::to_string(volume) + "\r\n";
            for (int line = 1; line <= 9; ++line)
                text += "正文" + std::to_string(line) + "\r\n";
        }
    return text;
}

struct ChapterListAtPlace : test::BookFixture {
    Reader reader{app};

    ChapterListAtPlace() {
        host.setEventSink(&reader);
        host.setControlHeight(Control::ListSurface, 160); // ten rows
        ListPanelOf(app).Bind(app);
    }

    void open(const std::string& bytes, std::size_t pieceBytes) {
        app.state.BookPath = book("book.txt", bytes);
        ASSERT_TRUE(LoadBook(app, app.state.BookPath, pieceBytes));
        DetectChapters(app);
    }

    // The corner click that opens the list.
    void openList() { reader.onCanvasLeftPress(5, 5); }

    // The text of the row the highlight bar is on.
    std::string highlighted() {
        FakeListSurface& list = host.fakeList();
        const int y = list.object(ListPanelOf(app).HighlightObject()).y;
        for (const FakeListSurface::Row& row : list.rows())
            if (row.y == y + 2)
                return row.text;
        return {};
    }
};

TEST_F(ChapterListAtPlace, OpensOnTheChapterOfThePageInEveryEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"GBK", test::EncodeText(twoVolumes(), "GB18030")},
        {"UTF-8", twoVolumes()},
        {"UTF-16LE", test::Utf16Book(twoVolumes())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.bytes, 4096); // several chunks
        ASSERT_EQ(app.state.ChapterTitles.size(), 80u);
        struct Place {
            int page;
            int row; // 0: no chapter marked
        } places[] = {
            // Chapter i of volume v begins on line 400 (v - 1) + 10 i - 6.
            {21, 40}, // line 401: the second volume's 第1章 begins on 404
            {1, 0},   // the preface: before every heading
            {22, 42}, // line 421: its 第2章 begins on 414 (a title met twice)
            {41, 80}, // the last page, line 801: the last chapter begins on 794
            {2, 2},   // line 21: 第2章 begins on 14
        };
        for (const Place& p : places) {
            SCOPED_TRACE(p.page);
            ShowPage(app, p.page);
            ListPanelOf(app).HoverAt(app, 0, -100); // nothing hovered
            openList();
            if (p.row == 0)
                continue;
            EXPECT_EQ(ListPanelOf(app).Selection(), (ItemPos{p.row, 0, 0}));
            EXPECT_EQ(highlighted(), app.state.ChapterTitles[static_cast<std::size_t>(p.row - 1)]);
            EXPECT_TRUE(host.fakeList().object(ListPanelOf(app).HighlightObject()).visible);
        }
    }
}

TEST_F(ChapterListAtPlace, AnEpubBooksTableOfContentsIsFoundInItsChunks) {
    // The conversion's chunks, and the titles its table of contents gave
    // (one of them not in the text at all).
    AppState& s = app.state;
    s.BookIsEpub = true;
    s.TextChunks.clear();
    std::vector<std::string> titles;
    for (int i = 1; i <= 12; ++i) {
        std::string chunk = "卷" + std::to_string(i) + " 启程"; // and 39 lines: 40 lines a chunk
        for (int line = 0; line < 39; ++line)
            chunk += "\r\n正文";
        s.TextChunks.push_back(chunk);
        titles.push_back("卷" + std::to_string(i) + " 启程");
        if (i == 6)
            titles.push_back("插图");
    }
    s.BookPath = dir.file("book.epub");
    ASSERT_TRUE(LoadBook(app, s.BookPath));
    s.ChapterTitles = titles; // as the navigation file gave them
    ShowPage(app, 15);        // lines 281..300: 卷8 begins on line 281
    openList();
    EXPECT_EQ(ListPanelOf(app).Selection(), (ItemPos{9, 0, 0})); // 卷8, after 插图
    ShowPage(app, 12);                                           // lines 221..240: 卷6 (201)
    openList();
    EXPECT_EQ(ListPanelOf(app).Selection(), (ItemPos{6, 0, 0}));
}

TEST_F(ChapterListAtPlace, AnEpubBooksNavigationPlacesItsChaptersWhateverTheirLabels) {
    // Labels found nowhere in the text; the navigation gave each one's chunk.
    AppState& s = app.state;
    s.BookIsEpub = true;
    s.TextChunks.clear();
    const char* labels[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
    for (int i = 1; i <= 12; ++i) {
        std::string chunk = "卷" + std::to_string(i) + " 启程";
        for (int line = 0; line < 39; ++line)
            chunk += "\r\n正文";
        s.TextChunks.push_back(chunk);
    }
    s.BookPath = dir.file("book.epub");
    ASSERT_TRUE(LoadBook(app, s.BookPath));
    s.ChapterTitles.assign(std::begin(labels), std::end(labels));
    s.ChapterChunks = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ShowPage(app, 15); // lines 281..300: the eighth chunk begins on line 281
    openList();
    EXPECT_EQ(ListPanelOf(app).Selection(), (ItemPos{8, 0, 0}));
    EXPECT_EQ(highlighted(), "八");
}

TEST_F(ChapterListAtPlace, TheHistoryListStillOpensAtItsTop) {
    open(twoVolumes(), 4096);
    ShowPage(app, 30);
    openList();
    const int chaptersAt = host.listSurface().barPosition();
    EXPECT_GT(chaptersAt, 0);
    HideList(app);
    reader.onMenuItem(MenuItem::HistoryList);
    EXPECT_EQ(host.listSurface().barPosition(), 0);
}

} // namespace
} // namespace tav

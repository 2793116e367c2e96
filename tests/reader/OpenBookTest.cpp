#include "reader/OpenBook.h"
#include "book/LoadBook.h"
#include "bookmarks/History.h"
#include "pages/PagePainter.h"

#include "tests/book/BookFixture.h"
#include "tests/support/Fifo.h"

#include <filesystem>
#include <functional>

namespace tav {
namespace {

using test::BookFixture;
using test::numberedLines;

struct Opening : BookFixture {
    // The page lines on screen now.
    std::vector<std::string> pageOnScreen() {
        std::vector<std::string> lines;
        // Page lines are known by their left edge at x 18; the status line and the corner mark are
        // skipped.
        for (const DrawCall& c : host.fakeCanvas().screen())
            if (c.kind == DrawCall::Kind::Text && c.x == 18)
                lines.push_back(c.text);
        return lines;
    }
};

TEST_F(Opening, AsksForABookWithTheDialogsOwnTitleAndFilters) {
    host.answerNextFileDialog(book("book.txt", "第一章 开始\r\n正文"));
    OpenBook(app);

    ASSERT_EQ(host.fileDialogs().size(), 1u);
    const FakeHost::FileDialog& d = host.fileDialogs()[0];
    EXPECT_EQ(d.title, "请选择文件：");
    EXPECT_EQ(d.initialName, "*.txt;*.epub");
    // Labels and patterns alternate between the bars, so each file type takes two fields.
    EXPECT_EQ(d.filter, "*.txt(Txt文件)|*.txt|*.epub(epub文件)|*.epub");
    EXPECT_EQ(d.initialDirectory, ""); // no book, no history: the user's home

    EXPECT_EQ(app.state.BookPath, dir.file("book.txt"));
    EXPECT_FALSE(app.state.BookIsEpub);
    EXPECT_EQ(app.state.PageCount, 1);
    EXPECT_EQ(pageOnScreen(), (std::vector<std::string>{"第一章 开始", "正文"}));
    // The stored title keeps the \r of its line end, while the line on the screen has lost it.
    EXPECT_EQ(app.state.ChapterTitles, std::vector<std::string>{"第一章 开始\r"});
    EXPECT_TRUE(host.messages().empty());
}

// The folder of the loaded book is tried first, then that of the newest history entry, and a
// folder that no longer exists is passed over. Records come in pairs, name and path first and
// progress second, with the newest pair in front. Only the folders need to exist here, because no
// book is opened.
TEST_F(Opening, TheDialogStartsWhereTheUsersBooksAre) {
    const std::string shelf = dir.file("shelf"), old = dir.file("old");
    std::filesystem::create_directories(shelf);
    std::filesystem::create_directories(old);
    const std::string history = old + "/a.txt";
    struct Case {
        const char* name;
        std::string loaded;
        std::vector<std::string> records;
        std::string expected;
    } cases[] = {
        {"the open book's folder", shelf + "/b.txt", {"a|:|" + history, "...1%|:|A"}, shelf},
        {"the newest history book's folder", "", {"a|:|" + history, "...1%|:|A"}, old},
        {"a vanished folder falls through", dir.file("gone") + "/b.txt", {"a|:|" + history}, old},
        {"nothing known: home", "", {}, ""},
        {"a history path without a folder", "", {"a|:|a.txt"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.state.LoadedBookPath = c.loaded;
        app.state.HistoryRecords = c.records;
        OpenBook(app); // cancelled
        EXPECT_EQ(host.fileDialogs().back().initialDirectory, c.expected);
    }
}

TEST_F(Opening, CancellingTheDialogChangesNothing) {
    // Fifty lines at twenty a page make three pages, so page 2 exists and differs from the page a
    // fresh load would show.
    host.answerNextFileDialog(book("book.txt", numberedLines("line", 50)));
    OpenBook(app);
    ASSERT_TRUE(ShowPage(app, 2));
    // A full copy, so that the checks below compare against the state before the second dialog and
    // not against itself.
    const AppState before = app.state;
    // Empties the record of draw calls, so that the check below proves nothing was repainted.
    host.fakeCanvas().forget();

    OpenBook(app); // no answer queued: cancelled

    EXPECT_EQ(host.fileDialogs().size(), 2u);
    EXPECT_EQ(app.state.BookPath, before.BookPath);
    EXPECT_EQ(app.state.CurrentPage, 2);
    EXPECT_EQ(app.state.ChunkBoxes, before.ChunkBoxes);
    EXPECT_EQ(app.state.ChapterTitles, before.ChapterTitles);
    EXPECT_TRUE(host.fakeCanvas().calls().empty());
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(Opening, ADroppedBookHidesTheListPanel) {
    host.setControlVisible(Control::ListSurface, true);
    host.setControlVisible(Control::ListBar, true);
    OpenDroppedBook(app, book("dropped.txt", numberedLines("line", 3)));
    EXPECT_FALSE(host.controlVisible(Control::ListSurface));
    EXPECT_FALSE(host.controlVisible(Control::ListBar));
    EXPECT_EQ(pageOnScreen(), (std::vector<std::string>{"line1", "line2", "line3"}));
    // No line looks like a chapter heading, so the list gets a single placeholder entry instead of
    // staying empty.
    EXPECT_EQ(app.state.ChapterTitles, std::vector<std::string>{"未搜索到小说章节..."});
}

TEST_F(Opening, TellsTheUserWhenTheBookCannotBeLoaded) {
    const struct {
        const char* what;
        std::string name; // "" for a missing file
        bool epub;
        bool offTop; // the window is no longer always on top while the message shows
    } cases[] = {
        {"an empty file", "empty.txt", false, true},
        {"a missing file", "", false, false},
        // Only "txt" in small letters is plain text; EPUB books cannot be
        // converted yet, so the load fails without showing the previous book.
        {"TXT in capitals takes the EPUB road", "BOOK.TXT", true, true},
        {"an EPUB book", "book.epub", true, true},
        {"a directory", "folder.txt", false, false},
        {"a device that never ends", "/dev/zero", true, true},
    };
    const auto screenHas = [&](const std::string& text) {
        for (const DrawCall& call : host.fakeCanvas().screen())
            if (call.kind == DrawCall::Kind::Text && call.text.find(text) != std::string::npos)
                return true;
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDroppedBook(app, book("good.txt", "第一章 开始\r\n正文"));
        ASSERT_EQ(app.state.PageCount, 1);
        host.setAlwaysOnTop(true);
        const std::size_t messages = host.messages().size();

        std::string path =
            c.name.starts_with('/') ? c.name : dir.file(c.name.empty() ? "missing.txt" : c.name);
        if (c.name == "folder.txt")
            std::filesystem::create_directories(path);
        else if (!c.name.empty() && !c.name.starts_with('/'))
            path = book(c.name, c.name == "empty.txt" ? "" : "第二章 继续\r\n");
        OpenDroppedBook(app, path);

        EXPECT_EQ(app.state.BookPath, path);
        EXPECT_EQ(app.state.BookIsEpub, c.epub);
        EXPECT_EQ(app.state.PageCount, 0);
        EXPECT_TRUE(app.state.ChunkBoxes.empty());
        ASSERT_EQ(host.messages().size(), messages + 1);
        const FakeHost::Message& m = host.messages().back();
        EXPECT_EQ(m.text, "载入TXT失败！");
        EXPECT_EQ(m.style, msgbox::kErrorIcon);
        EXPECT_EQ(m.title, "Error");
        EXPECT_EQ(m.onTopWhileShown, !c.offTop);
        EXPECT_TRUE(pageOnScreen().empty()) << "no page of the previous book";
        // No book: the welcome page, under the program's own caption, and
        // nothing says loading goes on.
        EXPECT_TRUE(screenHas("Novel reader"));
        EXPECT_FALSE(screenHas("小说加载中"));
        EXPECT_EQ(host.title(), "Tavrelo");
        // The book left behind keeps its place in the history.
        ASSERT_FALSE(app.state.HistoryRecords.empty());
        EXPECT_EQ(app.state.HistoryRecords[0], "good|:|" + dir.file("good.txt"));
        EXPECT_EQ(app.state.ChapterTitles,
                  c.epub ? std::vector<std::string>{} : std::vector<std::string>{"未搜索到小说章节..."});
    }
}

// Opening another book leaves the open one: where the user stopped in it is
// saved and written, as on exit, whichever way the new book comes.
TEST_F(Opening, OpeningAnotherBookSavesWhereTheBookLeftStood) {
    const std::string left = book("left.txt", numberedLines("left", 200));
    const std::string next = book("next.txt", numberedLines("next", 5));
    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"the open dialog",
         [&] {
             host.answerNextFileDialog(next);
             OpenBook(app);
         }},
        {"a dropped file (also the command line's road)", [&] { OpenDroppedBook(app, next); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // In the second round next.txt is still open, and this call saves its position. The
        // history is therefore filled in after it, not before.
        OpenDroppedBook(app, left);
        // The book being left starts out as the older pair at 1 percent. Saving at page 7 of 10
        // has to replace that pair with one at 70 percent and move it to the front, leaving two
        // pairs and no duplicate.
        app.state.HistoryRecords = {"old|:|/old.txt", "...5%|:|M 1-1 0:0:0", "left|:|" + left,
                                    "...1%|:|A 1-1 0:0:0"};
        ASSERT_EQ(app.state.PageCount, 10);
        ASSERT_TRUE(ShowPage(app, 7));

        w.open();

        EXPECT_EQ(app.state.LoadedBookPath, next);
        const std::vector<std::string> expected{"left|:|" + left, "...70%|:|A 12-15 8:30:0", "old|:|/old.txt",
                                                "...5%|:|M 1-1 0:0:0"};
        EXPECT_EQ(app.state.HistoryRecords, expected);
        // The file holds the same records in the same order, each ended by \r\n, the last one too.
        EXPECT_EQ(dir.read("Bookmark.lst"), "left|:|" + left +
                                                "\r\n...70%|:|A 12-15 8:30:0\r\nold|:|/old.txt\r\n...5%|:|M "
                                                "1-1 0:0:0\r\n");
    }
}

// Without a book on the page (the welcome page, or a load that failed) there
// is no position to save, and the history file is left alone.
TEST_F(Opening, NothingIsSavedWhenNoBookIsShown) {
    const std::string next = book("next.txt", numberedLines("next", 5));
    app.state.HistoryRecords = {"old|:|/old.txt", "...5%|:|M 1-1 0:0:0"};
    OpenDroppedBook(app, next); // from the welcome page
    EXPECT_EQ(app.state.HistoryRecords.size(), 2u);

    OpenDroppedBook(app, dir.file("missing.txt")); // saves next.txt, then fails
    ASSERT_EQ(app.state.PageCount, 0);
    // The file was written by the save just before. Once it is removed, finding it again would
    // prove another save.
    std::filesystem::remove(dir.file("Bookmark.lst"));
    OpenDroppedBook(app, next); // after the failure: nothing shown, nothing saved
    // Two records were there from the start and two were added for next.txt when the missing file
    // was opened.
    EXPECT_EQ(app.state.HistoryRecords.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Bookmark.lst")));
}

// A FIFO (or any file that is not a regular file) named like a book would
// keep the reader waiting in the kernel for a writer that never comes.
TEST_F(Opening, AFifoNamedLikeABookIsRefusedAtOnce) {
    // Both endings are tried because text and EPUB books are loaded by different roads, and
    // neither may wait on the pipe.
    for (const char* name : {"pipe.txt", "pipe.epub"}) {
        SCOPED_TRACE(name);
        const std::string fifo = dir.file(name);
        ASSERT_TRUE(test::MakeFifo(fifo));
        const std::size_t messages = host.messages().size();
        // The open runs inside the helper, which reports whether it came back although nobody
        // writes to the pipe.
        EXPECT_TRUE(test::ReturnsWithoutAWriter(fifo, [&] { OpenDroppedBook(app, fifo); }));
        EXPECT_EQ(app.state.PageCount, 0);
        ASSERT_EQ(host.messages().size(), messages + 1);
        EXPECT_EQ(host.messages().back().text, "载入TXT失败！");
    }
}

// Requests that arrive through a load's event processing are refused until
// the load ends.
TEST_F(Opening, RefusesToOpenAnotherBookWhileOneLoads) {
    const std::string first = book("first.txt", numberedLines("first", 60));
    const std::string second = book("second.txt", numberedLines("second", 5));
    int requests = 0;
    // Runs each time the host processes pending events. Outside a load it must do nothing, since
    // the requests below would then be granted and really open the second book.
    host.onPendingEvents([&] {
        if (!app.state.LoadInProgress)
            return;
        ++requests;
        OpenDroppedBook(app, second);
        // Queued so that a dialog opened by mistake would lead to the second book and be noticed.
        host.answerNextFileDialog(second);
        OpenBook(app);
        EXPECT_FALSE(LoadBook(app, second));
        // Takes the unused answer back, as the refused OpenBook never asked for it.
        host.answerNextFileDialog(std::nullopt);
    });

    OpenDroppedBook(app, first);

    // Shows that the callback really ran during the load, and more than twice, so a refused
    // request does not lift the refusal for the next one.
    EXPECT_GT(requests, 2);
    EXPECT_TRUE(host.fileDialogs().empty());
    EXPECT_EQ(app.state.BookPath, first);
    EXPECT_EQ(app.state.LoadedBookPath, first);
    // The sixty lines are those of the first book; the second has five.
    EXPECT_EQ(app.state.TotalLines, 60);
    EXPECT_EQ(pageOnScreen().front(), "first1");
    EXPECT_TRUE(host.messages().empty());
    EXPECT_FALSE(app.state.LoadInProgress);
}

} // namespace
} // namespace tav

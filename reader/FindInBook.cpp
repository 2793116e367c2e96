/*
 * Asks for a text, collects its hits in AppState::Search and turns the book to the one chosen.
 * While SearchBook runs, its callback adds rows to the list and tries to mark one, so results can
 * show before the search ends. Stepping by key and picking a row both end in showHit.
 */
#include "reader/FindInBook.h"

#include "book/BookSearch.h"
#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "pages/PagePainter.h"
#include "window/MouseHook.h"

namespace tav {

namespace {

constexpr int kKeyF = 0x46;
constexpr int kKeyF3 = 0x72;
constexpr int kCtrl = 1;
constexpr int kShift = 2;

void showHit(App& app, int index) {
    AppState& s = app.state;
    if (index < 0 || index >= static_cast<int>(s.Search.hits.size()))
        return;
    // Set before ShowPage, which underlines the hit that current points to while it paints.
    s.Search.current = index;
    ShowPage(app, PageOfHit(app, s.Search.hits[static_cast<std::size_t>(index)]));
}

// Marks the row of the first hit at or after the current page, once.
class RowSelection {
public:
    // With page 40 current and hits on pages 12 and 30 so far, nothing is marked; a hit on page 41
    // then has index 2, and row 3 is selected. Once the search is complete, a hit before the page
    // is accepted too.
    void update(App& app) {
        const SearchState& search = app.state.Search;
        if (m_done || search.hits.empty())
            return;
        const int first = FirstHitFromCurrentPage(app);
        // The hits found so far may all lie before the page: wait for more.
        if (PageOfHit(app, search.hits[static_cast<std::size_t>(first)]) < app.state.CurrentPage &&
            !search.complete)
            return;
        ListPanelOf(app).SelectRow(app, first + 1);
        m_done = true;
    }

private:
    bool m_done = false;
};

void openResults(App& app) {
    app.state.ListShowsHistory = false;
    app.state.ListShowsSearch = true;
    ShowList(app);
}

void search(App& app, const std::string& text) {
    AppState& s = app.state;
    // The list opens empty: the last search's rows are not this one's.
    StopSearch(s);
    s.Search.hits.clear();
    s.Search.current = -1;
    s.Search.complete = false;
    openResults(app);
    RowSelection selection;
    const SearchOutcome outcome = SearchBook(app, text, [&] {
        AppendSearchRows(app);
        selection.update(app);
    });
    if (outcome == SearchOutcome::Stopped)
        return;
    if (outcome == SearchOutcome::Unreadable) {
        app.host.setAlwaysOnTop(false);
        app.host.messageBox("读取小说文件失败，查找未完成！", msgbox::kErrorIcon, "Error");
        app.host.setAlwaysOnTop(true);
    }
    // Reached after an unreadable file as well, so the hits found until then stay listed. The flag
    // is tested again because the list may have left the results meanwhile.
    if (s.ListShowsSearch) {
        AppendSearchRows(app);
        selection.update(app);
    }
}

} // namespace

void AskAndSearch(App& app) {
    AppState& s = app.state;
    if (s.LoadInProgress || s.PageCount <= 0)
        return;
    const std::optional<std::string> typed = app.host.inputText("查找内容：", "查找", s.Search.text);
    if (!typed || typed->empty())
        return;
    // Only a finished search of the loaded book is reused; the same text in another book, or after
    // an unfinished search, is searched again.
    if (*typed == s.Search.text && s.Search.complete && s.Search.bookPath == s.LoadedBookPath) {
        openResults(app);
        RowSelection().update(app);
        return;
    }
    search(app, *typed);
}

void GoToNextHit(App& app, bool forward) {
    AppState& s = app.state;
    if (s.LoadInProgress || s.PageCount <= 0)
        return;
    if (s.Search.hits.empty() || s.Search.bookPath != s.LoadedBookPath) {
        AskAndSearch(app);
        return;
    }
    HideList(app);
    RestoreWindowHeight(app);
    showHit(app, NextHitIndex(app, forward));
}

void JumpToSearchHit(App& app) {
    HideList(app);
    const ItemPos row = ListPanelOf(app).Selection();
    const int index = row.top - 1;
    // Row 1 is hit 0; a row outside the hits saves nothing and turns no page, yet the window
    // height is still restored.
    if (index >= 0 && index < static_cast<int>(app.state.Search.hits.size())) {
        // The place left is kept, as a chapter jump keeps it.
        SavePosition(app, true);
        WriteBookmarkFile(app);
        showHit(app, index);
        ReinstallMouseHook(app);
    }
    RestoreWindowHeight(app);
}

bool OnReaderKey(App& app, int key, int modifiers) {
    // Modifiers must match exactly, so Ctrl+Shift+F is left unanswered.
    if (key == kKeyF && modifiers == kCtrl) {
        AskAndSearch(app);
        return true;
    }
    if (key == kKeyF3 && (modifiers == 0 || modifiers == kShift)) {
        GoToNextHit(app, modifiers == 0);
        return true;
    }
    return false;
}

} // namespace tav

/*
 * Acts on the row picked in the history or chapter list: hides the list, turns to the place the
 * row stands for and installs the mouse hook again. A history row may first load another book,
 * while a chapter row stays in the open one. Leaving a book or jumping to a chapter saves the old
 * position first.
 */
#include "reader/ListActions.h"

#include "book/FindPage.h"
#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "bookmarks/PlaceLines.h"
#include "pages/PagePainter.h"
#include "reader/ChapterList.h"
#include "reader/OpenBook.h"
#include "window/MouseHook.h"

namespace tav {

void OpenHistoryEntry(App& app) {
    AppState& s = app.state;
    if (s.LoadInProgress)
        return;
    if (const std::optional<HistoryPick> pick = ListPanelOf(app).ToggleHistoryEntry(app)) {
        HideList(app);
        const int bookRecord = pick->bookRecord;
        // Records count from 1, so 3 picks HistoryRecords[2]; a number outside the list leaves
        // BookPath as it was.
        if (bookRecord >= 1 && bookRecord <= static_cast<int>(s.HistoryRecords.size()))
            s.BookPath = RecordPath(s.HistoryRecords[static_cast<std::size_t>(bookRecord - 1)]);

        if (s.BookPath != s.LoadedBookPath) {
            SaveLeftBookPosition(app);
            PrepareBookText(app);
            if (!LoadBook(app, s.BookPath))
                SayBookDidNotLoad(app);
        }
        app.host.wait(1000);
        // PageCount is read after any load, so the percentage becomes a page of the book now open.
        ShowPage(app, PageOfSavedPlace(app, pick->percent, PercentToPage(pick->percent, s.PageCount)));
        DetectChapters(app);
        ReinstallMouseHook(app);
    }
    RestoreWindowHeight(app);
}

void JumpToChapter(App& app) {
    HideList(app);
    const ListPanel& panel = ListPanelOf(app);
    if (const std::optional<std::string> heading = panel.SelectedTopText()) {
        // Comes before ShowPage, which overwrites CurrentPage.
        SavePosition(app, true);
        WriteBookmarkFile(app);
        // The list's rows are ChapterTitles, in order, from 1.
        ShowPage(app, FindPageOfChapter(app, panel.Selection().top - 1, *heading));
        ReinstallMouseHook(app);
    }
    RestoreWindowHeight(app);
}

} // namespace tav

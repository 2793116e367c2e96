/*
 * Reloads the open book after a size or settings change and returns to the same text. The first
 * line shown serves as the anchor, as page numbers change with the layout.
 */
#include "reader/Relayout.h"

#include "book/FindPage.h"
#include "book/LoadBook.h"
#include "pages/PagePainter.h"
#include "pages/WelcomePage.h"
#include "reader/ChapterList.h"
#include "window/MouseHook.h"
#include "window/PageAdjust.h"
#include "window/SettingsDialog.h"

#include <algorithm>

namespace tav {

bool ReloadAtFirstLine(App& app) {
    AppState& s = app.state;
    if (s.LoadInProgress)
        return false;
    // Copied first: the loader clears the old book, and with it the page shown.
    const std::string firstLine = s.PageFirstLine;
    if (!LoadBook(app, s.BookPath))
        return false;
    // ShowPage refuses numbers below 1, so a result of 0 is raised to page 1.
    ShowPage(app, std::max(1, FindPageOfText(app, firstLine)));
    return true;
}

void RelayoutBook(App& app) {
    if (app.state.LoadInProgress)
        return;
    ReloadAtFirstLine(app);
    DetectChapters(app);
    ReinstallMouseHook(app);
}

void AdjustPage(App& app) {
    AdjustPageSize(app);
    if (app.state.CurrentPage <= 0)
        ShowWelcomePage(app);
    else
        RelayoutBook(app);
}

void OnSettingsButton(App& app) {
    if (!SaveSettingsAndClose(app))
        return;
    // Runs even with a book open: it makes FontSize and FontName usable before the book's page is
    // drawn with them.
    ShowWelcomePage(app);
    if (app.state.CurrentPage > 0)
        RelayoutBook(app);
}

} // namespace tav

#include "reader/Relayout.h"

#include "book/CleanText.h"
#include "book/FindPage.h"
#include "book/LoadBook.h"
#include "host/text/TextOps.h"
#include "pages/PagePainter.h"
#include "pages/WelcomePage.h"
#include "reader/ChapterList.h"
#include "window/MouseHook.h"
#include "window/PageAdjust.h"
#include "window/SettingsDialog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tav {

namespace {

// How many pages either side of the old page's share of the book its text is
// looked for first, before the whole book.
constexpr int kNearReach = 30;

// The page of the new layout that holds text: the one nearest to near within
// kNearReach pages (a line the book repeats stays where the reader was), else
// the first in the book; 0 when none does.
int pageOf(App& app, const std::string& text, int near) {
    if (const int page = FindPageOfTextNear(app, text, near, kNearReach); page > 0)
        return page;
    return FindPageOfText(app, text);
}

// The page of the new layout that holds the text the old page started with.
// The first line decides; when the layout no longer holds it (cleaning was
// switched on or off: the line was dropped, or its indentation changed), the
// page's next lines are searched, each as it stood and without its
// indentation. Page 1 when none is found.
int pageOfText(App& app, const std::string& firstLine, const std::vector<std::string>& pageLines, int near) {
    if (const int page = pageOf(app, firstLine, near); page > 0)
        return page;
    for (const std::string& line : pageLines) {
        const std::string bare(WithoutIndent(line));
        if (bare.empty())
            continue;
        if (const int page = pageOf(app, line, near); page > 0)
            return page;
        if (bare != line)
            if (const int page = pageOf(app, bare, near); page > 0)
                return page;
    }
    return 1;
}

} // namespace

bool ReloadAtFirstLine(App& app) {
    AppState& s = app.state;
    if (s.LoadInProgress)
        return false;
    // Copied first: the loader clears the old book, and with it the page shown.
    const std::string firstLine = s.PageFirstLine;
    const std::vector<std::string> pageLines =
        s.CurrentPage > 0 ? SplitText(ComposePage(app, s.CurrentPage), kPageLineSeparator)
                          : std::vector<std::string>{};
    const double share = s.PageCount > 0 ? static_cast<double>(s.CurrentPage) / s.PageCount : 0;
    if (!LoadBook(app, s.BookPath))
        return false;
    const int near = std::max(1, static_cast<int>(share * s.PageCount));
    ShowPage(app, pageOfText(app, firstLine, pageLines, near));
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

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

// The page of the new layout that holds the text the old page started with.
// The first line decides; when the layout no longer holds it (cleaning was
// switched on or off: the line was dropped, or its indentation changed), the
// page's next lines are searched, each as it stood and without its
// indentation. Page 1 when none is found.
int pageOfText(App& app, const std::string& firstLine, const std::vector<std::string>& pageLines) {
    if (const int page = FindPageOfText(app, firstLine); page > 0)
        return page;
    for (const std::string& line : pageLines) {
        const std::string bare(WithoutIndent(line));
        if (bare.empty())
            continue;
        for (const std::string& text : {line, bare})
            if (const int page = FindPageOfText(app, text); page > 0)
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
    if (!LoadBook(app, s.BookPath))
        return false;
    ShowPage(app, pageOfText(app, firstLine, pageLines));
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
    ShowWelcomePage(app);
    if (app.state.CurrentPage > 0)
        RelayoutBook(app);
}

} // namespace tav

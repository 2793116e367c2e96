/*
 * Opens a book chosen in the dialog or dropped on the window; both ways set BookPath and then
 * share one sequence. It saves the place in the book being left, loads the new one, repaints the
 * page and only then looks for chapters. A load that fails is reported and the welcome page shown,
 * and the later steps still run.
 */
#include "reader/OpenBook.h"

#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "bookmarks/History.h"
#include "host/files/FileOps.h"
#include "pages/WelcomePage.h"
#include "reader/ChapterList.h"
#include "reader/PageRefresh.h"
#include "reader/SharePositions.h"
#include "window/MouseHook.h"

namespace tav {

namespace {

void openBookAtBookPath(App& app) {
    // Must come before LoadBook, which replaces the book whose place is saved here.
    SaveLeftBookPosition(app);
    PrepareBookText(app);
    if (!LoadBook(app, app.state.BookPath))
        SayBookDidNotLoad(app);
    RefreshPage(app);
    SharePositionsOfOpenedBook(app);
    DetectChapters(app);
    ReinstallMouseHook(app);
}

// The folder part of a path ("" when it has none). No byte of a UTF-8
// character beyond ASCII is '/', so the last '/' byte is the last separator.
std::string FolderOf(const std::string& path) {
    // "/books/a.txt" gives "/books", "/a.txt" gives "/" and "a.txt" gives "".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

void SayBookDidNotLoad(App& app) {
    app.host.messageBox("载入TXT失败！", msgbox::kErrorIcon, "Error");
    ShowWelcomePage(app);
    app.host.setWindowTitle("Tavrelo");
}

std::string OpenDialogFolder(const App& app) {
    const AppState& s = app.state;
    // In order of preference; a folder that no longer exists is passed over, so the choice falls
    // to the history's folder and then to "".
    std::vector<std::string> candidates;
    if (!s.LoadedBookPath.empty())
        candidates.push_back(FolderOf(s.LoadedBookPath));
    if (!s.HistoryRecords.empty())
        candidates.push_back(FolderOf(RecordPath(s.HistoryRecords[0])));
    for (const std::string& folder : candidates)
        if (!folder.empty() && DirectoryExists(folder))
            return folder;
    return {};
}

void OpenBook(App& app) {
    if (app.state.LoadInProgress)
        return;
    Host& host = app.host;
    const std::optional<std::string> path =
        host.openFileDialog("请选择文件：", "*.txt;*.epub", "*.txt(Txt文件)|*.txt|*.epub(epub文件)|*.epub",
                            OpenDialogFolder(app));
    if (!path)
        return;
    app.state.BookPath = *path;
    openBookAtBookPath(app);
}

void OpenDroppedBook(App& app, const std::string& path) {
    // Tested before BookPath is set, so a drop during a load leaves the path alone.
    if (app.state.LoadInProgress)
        return;
    app.host.setControlVisible(Control::ListSurface, false);
    app.host.setControlVisible(Control::ListBar, false);
    app.state.BookPath = path;
    openBookAtBookPath(app);
}

} // namespace tav

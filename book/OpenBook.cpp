/*
 * Opens a book picked in the file dialog or given by path. Both ways store the path in BookPath
 * and then share one sequence, which ends with the page painted, the chapters searched and the
 * mouse hook reinstalled, even after a failed load.
 */
#include "book/OpenBook.h"

#include "book/Chapters.h"
#include "book/LoadBook.h"
#include "book/epub/ConvertEpub.h"
#include "host/text/GbkLiteral.h"
#include "pages/PagePainter.h"
#include "window/MouseHook.h"

namespace tav {
using namespace tav::literals;

namespace {

void openBookAtBookPath(App& app) {
    // Must come before LoadBook, which reads BookIsEpub and expects an EPUB book's TextChunks
    // filled.
    PrepareBookText(app);
    if (!LoadBook(app, app.state.BookPath))
        app.host.messageBox("载入TXT失败！"_gbk, msgbox::kErrorIcon, "Error");
    RefreshPage(app);
    DetectChapters(app);
    ReinstallMouseHook(app);
}

} // namespace

bool IsPlainTextPath(const std::string& path) {
    return path.ends_with("txt");
}

void PrepareBookText(App& app) {
    AppState& s = app.state;
    s.BookIsEpub = !IsPlainTextPath(s.BookPath);
    if (s.BookIsEpub)
        ConvertEpub(app);
}

void OpenBook(App& app) {
    // Checked before BookPath changes, so a running load keeps its path and no failure message
    // appears for a refused one.
    if (app.state.LoadInProgress)
        return;
    Host& host = app.host;
    const std::optional<std::string> path =
        host.openFileDialog("请选择文件："_gbk, "*.txt;*.epub",
                            "*.txt(Txt文件)|*.txt|*.epub(epub文件)|*.epub"_gbk, host.runDirectory());
    if (!path)
        return;
    app.state.BookPath = *path;
    openBookAtBookPath(app);
}

void OpenDroppedBook(App& app, const std::string& path) {
    if (app.state.LoadInProgress)
        return;
    app.host.setControlVisible(Control::ListSurface, false);
    app.host.setControlVisible(Control::ListBar, false);
    app.state.BookPath = path;
    openBookAtBookPath(app);
}

} // namespace tav

#include "reader/Navigation.h"

#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "host/text/TextOps.h"
#include "pages/PagePainter.h"

namespace tav {

namespace {

constexpr int kTopBand = 30;

} // namespace

void OnCanvasLeftPress(App& app, int x, int y) {
    AppState& s = app.state;
    HideList(app);
    // Every press also moves the borderless window; the page turns when the
    // button is released, by where it was pressed.
    app.host.dragWindow();
    if (y >= kTopBand) {
        RestoreWindowHeight(app);
        const bool forward = x - app.host.canvas().width() / 2.0 >= -1e-7;
        if (ShowPage(app, forward ? s.CurrentPage + 1 : s.CurrentPage - 1)) {
            s.ListShowsHistory = false;
            s.ListShowsSearch = false;
        }
    } else if (x < kTopBand) {
        ShowList(app);
    }
}

void OnCanvasRightPress(App& app) {
    HideList(app);
    RestoreWindowHeight(app);
    app.host.popupMenu(app.host.mousePosition());
}

std::string ProgressText(App& app) {
    const AppState& s = app.state;
    return "当前页数：" + std::to_string(s.CurrentPage) + "\r\n最大页数：" + std::to_string(s.PageCount) +
           "\r\n阅读进度：" + PercentText(s.CurrentPage, s.PageCount) + "%";
}

void JumpToPage(App& app) {
    int page = app.state.CurrentPage;
    if (app.host.inputNumber(ProgressText(app), "请输入欲跳至页数：", std::to_string(app.state.CurrentPage),
                             page))
        ShowPage(app, page);
}

void JumpToRatio(App& app) {
    const AppState& s = app.state;
    int percent = 0;
    const std::string initial = PercentText(s.CurrentPage, s.PageCount);
    if (!app.host.inputNumber(ProgressText(app), "请输入欲跳至进度(%)：", initial, percent))
        return;
    // Only a page of the book is turned to; anything else changes nothing.
    const double page = percent / 100.0 * s.PageCount;
    if (page >= 1 && page < s.PageCount + 1.0)
        ShowPage(app, static_cast<int>(page));
}

} // namespace tav

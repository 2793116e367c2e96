#include "app/Lifecycle.h"

#include <algorithm>

#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "book/epub/UnpackDirectory.h"
#include "bookmarks/History.h"
#include "bookmarks/ListPanel.h"
#include "bookmarks/PlaceLines.h"
#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "pages/FontSize.h"
#include "pages/PageLayout.h"
#include "pages/PagePainter.h"
#include "pages/WelcomePage.h"
#include "reader/ChapterList.h"
#include "reader/SharePositions.h"
#include "state/Settings.h"
#include "update/UpdateCheck.h"
#include "window/DesktopInput.h"
#include "window/HideBySelf.h"
#include "window/HotkeyEditing.h"
#include "window/MouseHook.h"
#include "window/PageAdjust.h"
#include "window/ReadingSettings.h"
#include "window/SeeThrough.h"
#include "window/TrayIcon.h"
#include "window/WindowStartUp.h"

namespace tav {

namespace {

constexpr Colour kNearBlackKey = 0x40000; // red 0, green 0, blue 4

void readWindowSize(App& app) {
    AppState& s = app.state;
    Host& host = app.host;
    const std::string window = "窗口";
    // No size, or a size no window can have, keeps the designed one; a size
    // beyond the screen or too small for a page is brought within them. The
    // file keeps the user's value until the user sizes the page.
    const ScreenRect screen = host.mainScreen();
    s.WindowHeight = UsableWindowSide(ReadSettingNumber(app, window, "窗口高度"),
                                      host.controlHeight(Control::MainWindow), screen.height());
    s.WindowWidth = UsableWindowSide(ReadSettingNumber(app, window, "窗口宽度"),
                                     host.controlWidth(Control::MainWindow), screen.width());

    host.setControlHeight(Control::MainWindow, s.WindowHeight);
    host.setControlHeight(Control::Canvas, s.WindowHeight);
    host.setControlWidth(Control::MainWindow, s.WindowWidth);
    host.setControlWidth(Control::Canvas, s.WindowWidth);
    // The list panel runs down the page, leaving room below it.
    const int listHeight = s.WindowHeight < 250 ? 220 : s.WindowHeight - 50;
    host.setControlHeight(Control::ListSurface, listHeight);
    host.setControlHeight(Control::ListBar, listHeight);
    host.setControlWidth(Control::EditTemplate, s.WindowWidth);
}

void readPageLook(App& app) {
    AppState& s = app.state;
    const std::string font = "字体";
    s.FontSize = UsableFontSize(ReadSettingNumber(app, font, "字体大小"));
    s.FontColour = static_cast<Colour>(ReadSettingNumber(app, font, "字体颜色"));
    s.FontName = ReadSetting(app, font, "字体名称");
    s.BackColour = static_cast<Colour>(ReadSettingNumber(app, font, "自定义底色"));
    // Black text gets a near-black page, which the window later uses as its
    // transparent colour key, so only the text shows.
    if (s.FontColour == 0)
        s.BackColour = kNearBlackKey;
}

// Opens the book of the newest history pair at its saved percentage.
void reopenLastBook(App& app) {
    AppState& s = app.state;
    if (s.HistoryRecords.empty())
        return;
    s.BookPath = RecordPath(s.HistoryRecords[0]);
    PrepareBookText(app);
    if (!LoadBook(app, s.BookPath)) {
        ShowWelcomePage(app);
        app.host.messageBox("载入上次阅读记录失败,请自行打开小说！", msgbox::kErrorIcon, "Error");
    }
    // A history of one record has no position: the book opens at page 1.
    auto savedPage = [&app, &s] {
        const double percent = s.HistoryRecords.size() > 1 ? RecordPercent(s.HistoryRecords[1]) : 0;
        return PageOfSavedPlace(app, percent, PercentToPage(percent, s.PageCount));
    };
    // The place counts from now: a quit while the loading texts stay up saves
    // it, not the first page the load left.
    if (s.PageCount > 0)
        s.CurrentPage = std::min(savedPage(), s.PageCount);
    // Leaves the loading texts up for a moment, as the reader always has.
    app.host.wait(1000);
    // The history may have changed meanwhile (another machine's newer place).
    ShowPage(app, savedPage());
    SharePositionsOfOpenedBook(app);
    DetectChapters(app);
    ReinstallMouseHook(app);
}

} // namespace

bool RunStartUp(App& app, const std::string& book) {
    AppState& s = app.state;
    Host& host = app.host;
    if (host.otherInstanceRunning(kInstanceName)) {
        if (book.empty() || !host.handOverBook(book))
            host.messageBox("程序已经运行,请勿重复打开!", msgbox::kOk);
        host.endProgram(0);
        return false;
    }
    s.InstanceEvent = true;
    // Only the running reader may clear what an interrupted save left behind.
    RemoveStaleTemporaries(host.runDirectory());
    RemoveLeftoverUnpackDirectories(host.runDirectory());
    // Before the window is sized; a user who takes the update ends the reader
    // here, and one who declines it finds the window hidden.
    const UpdateOffer update = UpdateCheckAtStartUp(app) ? CheckForUpdate(app) : UpdateOffer::None;
    if (update == UpdateOffer::Accepted)
        return false;

    readWindowSize(app);
    readPageLook(app);
    s.Opacity = 255;
    ApplyBackground(app);

    ShowWelcomePage(app);
    // Sized and painted: only now does the window appear.
    if (update != UpdateOffer::Declined)
        host.showMainWindow();
    s.ShowTitleBar = !SettingOff(ReadSetting(app, "其他", "标题栏"));
    ReadReadingSettings(app);
    s.LinesPerPage = LinesPerPageFor(app, 1.6);
    StartTrayAndEdgeHiding(app);
    StartHidingBySelf(app);

    InstallMouseHook(app);
    if (!FileExists(SettingsPath(app))) {
        WriteDefaultSettings(app);
        // A new user gets the boss key and the page keys, and the edge hiding
        // the file now says is on, from this first run.
        WriteDefaultHotkeys(app);
        StartEdgeHidingIfOn(app);
    }
    StartHotkeys(app);

    ListPanelOf(app).Bind(app);
    LoadBookmarkFile(app);
    StartSharingPositions(app);

    s.ListShowsHistory = true;
    s.SeeThrough = true;
    s.AutoTurnOn = false;
    AwaitFirstActivation(app);
    s.AutoOpenLast = SettingOn(ReadSetting(app, "其他", "自动打开"));
    return true;
}

void ReopenLastBookAtStart(App& app) {
    if (app.state.AutoOpenLast)
        reopenLastBook(app);
}

void RunShutdown(App& app) {
    if (app.state.InstanceEvent) {
        app.host.releaseInstanceGuard();
        app.state.InstanceEvent = false;
    }
    StopDesktopInput(app);
    RemoveTrayIcon(app);
    // Where the user stopped reading is the book's newest history entry. The
    // write starts no run of the position sync: its last share, below, pushes
    // this place without reading the other machines' files again.
    app.state.HistoryWritten = nullptr;
    SavePosition(app, true);
    WriteBookmarkFile(app);
    // The window goes first: the last share of the places may wait for a slow server.
    app.host.destroyMainWindow();
    StopSharingPositions(app);
}

} // namespace tav

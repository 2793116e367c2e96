#include "update/UpdateCheck.h"

#include "bookmarks/History.h"
#include "host/files/FileOps.h"
#include "state/Settings.h"
#include "update/UpdateFiles.h"

namespace tav {

namespace {

// A slow or hostile server must not hold up start-up, nor fill memory.
constexpr int kVersionTimeoutMs = 3000;
constexpr std::size_t kVersionMaxBytes = 4096;

std::string setting(App& app, const std::string& key) {
    return ReadSetting(app, "其他", key);
}

std::string serverAddress(App& app) {
    std::string url = setting(app, "更新地址");
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// Where the reader stopped goes to the history before the reader ends for the
// updater, as at any other exit. Before start-up has read the history there is
// no book and nothing to save.
void savePositionBeforeEnding(App& app) {
    if (app.state.LoadedBookPath.empty())
        return;
    SavePosition(app, true);
    WriteBookmarkFile(app);
}

// The check itself; CheckForUpdate keeps it from running twice at once.
UpdateOffer checkForUpdate(App& app) {
    UpdateServices& services = app.host.updateServices();
    const std::string dir = services.programDirectory();
    // The package manager updates an installed program, which never writes
    // beside itself; a program that cannot tell where it lives touches no file.
    if (services.programIsInstalled() || dir.empty())
        return UpdateOffer::None;
    const std::string url = serverAddress(app);
    // No address, no request: no reader phones home unless its user asked.
    const std::string latest =
        url.empty() ? std::string()
                    : BytesToText(services.httpGet(url + kVersionPath, kVersionTimeoutMs, kVersionMaxBytes));

    // What an earlier update left: its updater, and a swap cut short.
    DeleteFile(dir + "/" + kUpdaterFile);
    DeleteFile(dir + "/" + kOldUpdaterFile);
    DeleteDirectory(dir + "/" + kStagingDir);
    if (latest.empty() || latest == kProgramVersion)
        return UpdateOffer::None;

    Host& host = app.host;
    host.setControlVisible(Control::MainWindow, false);
    DeleteFile(dir + "/" + kPackageFile);
    const std::string updater = dir + "/" + kUpdaterFile;
    if (!FileExists(updater))
        services.writeUpdater(updater);

    const std::string text =
        std::string("现有版本") + kProgramVersion + "; 最新版本" + latest + "\r\n为了更好的体验建议下载更新!";
    host.setAlwaysOnTop(false);
    const MessageResult answer = host.messageBox(text, msgbox::kYesNo, "Tavrelo Update");
    host.setAlwaysOnTop(true);
    // Declining leaves the window hidden; the tray icon or the boss key brings it back.
    if (answer != MessageResult::Yes)
        return UpdateOffer::Declined;
    services.startProgram(updater, {url + kPackagePath});
    savePositionBeforeEnding(app);
    host.endProgram(0);
    return UpdateOffer::Accepted;
}

} // namespace

bool UpdateCheckAtStartUp(App& app) {
    return setting(app, "自动更新") != "假";
}

UpdateOffer CheckForUpdate(App& app) {
    if (app.state.UpdateCheckRunning)
        return UpdateOffer::None;
    app.state.UpdateCheckRunning = true;
    const UpdateOffer offer = checkForUpdate(app);
    app.state.UpdateCheckRunning = false;
    return offer;
}

} // namespace tav

/*
 * Moves the sync settings between their stored keys and the window's fields. Showing reads the
 * keys and the sync's state; saving writes back just the keys that differ, then restarts the sync
 * if the place changed or a password was typed.
 */
#include "window/SyncSettings.h"

#include "state/Settings.h"
#include "sync/PositionSync.h"

namespace tav {

namespace {

constexpr const char* kOther = "其他";

std::string statusLine(App& app) {
    const PositionSync& sync = PositionSyncOf(app);
    if (!sync.enabled)
        return "未开启：选一个同步程序保持一致的目录，或填写 WebDAV 地址。";
    return sync.status.empty() ? std::string("同步中…") : sync.status;
}

} // namespace

void ShowSyncSettings(App& app) {
    SettingsWindow& w = app.host.settingsWindow();
    // The last field, the password, is left empty, so an empty one at saving means nothing was
    // typed.
    w.setSyncFields({ReadSetting(app, kOther, kSyncFolderKey),
                     ReadSetting(app, kOther, kSyncAddressKey),
                     ReadSetting(app, kOther, kSyncUserKey),
                     {}});
    w.setSyncStatus(statusLine(app));
}

void SaveSyncSettings(App& app) {
    const SettingsWindow::SyncFields fields = app.host.settingsWindow().syncFields();
    const std::string folder = ReadSetting(app, kOther, kSyncFolderKey);
    const std::string address = ReadSetting(app, kOther, kSyncAddressKey);
    const std::string user = ReadSetting(app, kOther, kSyncUserKey);
    const bool placeChanged = fields.folder != folder || fields.address != address || fields.user != user;
    if (fields.folder != folder)
        WriteSetting(app, kOther, kSyncFolderKey, fields.folder);
    if (fields.address != address)
        WriteSetting(app, kOther, kSyncAddressKey, fields.address);
    if (fields.user != user)
        WriteSetting(app, kOther, kSyncUserKey, fields.user);
    auto restart = [&app] {
        StartPositionSync(app);
        RequestSync(app);
    };
    // A new password restarts the sync even when the place is unchanged, with the restart passed
    // along as the second callback. The task copies the fields because this function may have
    // returned before it runs; app is held by reference and must outlive it.
    if (!fields.password.empty() && !fields.address.empty()) {
        // The secret store may wait for the user to unlock it: not on this thread.
        SyncServices& services = app.host.syncServices();
        services.runInBackground(
            [&services, fields] { services.savePassword(fields.address, fields.user, fields.password); },
            restart);
    } else if (placeChanged) {
        restart();
    }
}

} // namespace tav

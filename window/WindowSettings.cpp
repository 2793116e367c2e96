#include "window/WindowSettings.h"

#include "host/files/ProfileFile.h"
#include "host/text/GbkLiteral.h"

namespace tav {
using namespace tav::literals;

namespace {

std::string settingsFile(App& app) {
    return app.host.runDirectory() + "/Ebook.ini";
}

} // namespace

std::string ReadOtherSetting(App& app, const std::string& key) {
    return ReadProfileString(settingsFile(app), "其他"_gbk, key);
}

void WriteOtherSetting(App& app, const std::string& key, const std::string& value) {
    // A failed write is not reported: the switch still holds for this run.
    WriteProfileString(settingsFile(app), "其他"_gbk, key, value);
}

bool SwitchOn(const std::string& value) {
    return value == "真"_gbk;
}

} // namespace tav

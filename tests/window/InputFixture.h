#pragma once

#include "app/Reader.h"
#include "host/fake/FakeHost.h"
#include "host/files/ProfileFile.h"
#include "host/text/GbkCodec.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace tav::test {

// A reader started on the fake host with the default hotkeys in "Ebook.ini":
// the boss key "`" (192) and Alt+1 .. Alt+5, the middle button as boss click.
struct InputFixture : ::testing::Test {
    TempDir dir;
    FakeHost host{dir.path()};
    App app{host};
    Reader reader{app};
    FakeGlobalInput& input = host.fakeInput();

    static constexpr int kAlt = 4;
    static constexpr int kGrave = 192;

    InputFixture() { host.setEventSink(&reader); }

    std::string ini() const { return dir.file("Ebook.ini"); }
    void set(const char* section, const char* key, const std::string& value) {
        WriteProfileString(ini(), std::string(section), std::string(key), value);
    }
    std::string get(const char* section, const char* key) {
        return ReadProfileString(ini(), std::string(section), std::string(key));
    }
    void writeDefaultHotkeys() {
        set("其他", "自动更新", std::string("假"));
        set("热键", "RJ_鼠标中键", "519");
        const char* names[] = {"Boss", "上一页", "下一页", "透明", "增加书签", "历史书签"};
        for (int i = 0; i < 6; ++i) {
            set("热键", (std::string("字符键_") + names[i]).c_str(),
                std::to_string(i == 0 ? kGrave : 48 + i));
            set("热键", (std::string("功能键_") + names[i]).c_str(), i == 0 ? "0" : "4");
        }
    }
    void start() { host.loadMainWindow(); }

    // A book of short lines in the run directory: 21 lines a page on the fake host.
    std::string book(const std::string& name, int lines) {
        std::string text;
        for (int i = 1; i <= lines; ++i)
            text += "line" + std::to_string(i) + "\r\n";
        dir.write(name, text);
        return dir.file(name);
    }

    int id(HotkeyAction a) const { return app.state.Input.binding(a).id; }
    bool mainShown() const { return host.controlVisible(Control::MainWindow); }
    void showList() {
        host.setControlVisible(Control::ListSurface, true);
        host.setControlVisible(Control::ListBar, true);
    }
    bool listShown() const {
        return host.controlVisible(Control::ListSurface) || host.controlVisible(Control::ListBar);
    }
};

} // namespace tav::test

/*
 * Lets a test act on a dialog or menu that blocks its caller, and writes down what the host
 * reports. A test queues a callback with whenModalShows or whenPopupShows first and then makes the
 * call that opens the window; the timer fires inside that window's own event loop and hands the
 * widget to the callback. RecordingSink is given to the host as its event receiver and turns each
 * call into one string, so a test can compare whole sequences, order included.
 */
#pragma once

#include "host/api/HostEvents.h"

#include <QApplication>
#include <QTimer>
#include <string>
#include <vector>

namespace tav::test {

// Runs f on the next modal dialog once it is up.
template <typename F> void whenModalShows(F f) {
    // Runs only when an event loop turns, so it is queued before the blocking call. While no modal
    // is up it queues itself again with a fresh copy of f; whatever f captures by reference must
    // live until then.
    QTimer::singleShot(0, [f] {
        if (QWidget* modal = QApplication::activeModalWidget())
            f(modal);
        else
            whenModalShows(f);
    });
}

// Runs f on the popup that is up once it is up (a menu, or its open sub-menu).
template <typename F> void whenPopupShows(F f) {
    QTimer::singleShot(0, [f] {
        if (QWidget* popup = QApplication::activePopupWidget())
            f(popup);
        else
            whenPopupShows(f);
    });
}

// Writes down every event the host delivers, in order, as text.
struct RecordingSink : HostEvents {
    // One entry per event, the name and then its numbers: onCanvasLeftPress(3, 4) is written as
    // "canvas-left 3 4".
    std::vector<std::string> events;
    void onMainWindowCreated() override { events.push_back("created"); }
    void onCloseRequested() override { events.push_back("close"); }
    void onCanvasLeftPress(int x, int y) override { add("canvas-left", x, y); }
    void onCanvasRightPress(int x, int y) override { add("canvas-right", x, y); }
    void onMenuItem(MenuItem item) override { add("menu", static_cast<int>(item)); }
    void onListMouseMove(int x, int y) override { add("move", x, y); }
    void onListWheel(int distance) override { add("wheel", distance); }
    void onListObjectDoubleClick(int id) override { add("double", id); }
    void onListObjectRightPress(int id) override { add("right", id); }
    void onListBarChanged(int position) override { add("bar", position); }
    void onListObjectDestroyed(int id) override { add("destroyed", id); }
    void onClockTick() override { events.push_back("tick"); }
    void onSettingsCreated() override { events.push_back("settings-created"); }
    void onSettingsDestroyed() override { events.push_back("settings-destroyed"); }
    void onSettingsTabChanged(int tab) override { add("tab", tab); }
    void onSettingsButton() override { events.push_back("button"); }
    // The box goes in as its enum number, then 1 for ticked or 0 for cleared.
    void onSettingsCheckBox(SettingsCheck box, bool ticked) override {
        add("check", static_cast<int>(box), ticked ? 1 : 0);
    }
    // Three numbers, one more than the add helpers take, so the entry is put together here.
    void onHotkeyBoxKey(int action, int key, int modifiers) override {
        events.push_back("key " + std::to_string(action) + " " + std::to_string(key) + " " +
                         std::to_string(modifiers));
    }
    void onHotkeyBoxDoubleClick(int action) override { add("hotkey-double", action); }
    void onSettingsChapterChoice(int index) override { add("chapter-choice", index); }
    void onSettingsChapterRuleEdited() override { events.push_back("chapter-rule"); }
    void onReaderKey(int key, int modifiers) override { add("key", key, modifiers); }

    void add(const char* what, int a) { events.push_back(std::string(what) + " " + std::to_string(a)); }
    void add(const char* what, int a, int b) {
        events.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

} // namespace tav::test

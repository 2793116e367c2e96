/*
 * Implements the surface and service interfaces for a host that has no window, network or desktop
 * behind it. Calls that draw or show something drop their arguments. Apart from the canvas size
 * and the list's bar and object counter, nothing is kept between calls, and queries give fixed
 * answers. ToolHost holds one object of each class and hands it out by reference, so code written
 * against the interfaces runs without testing for a missing surface.
 */
#pragma once

#include "host/api/Canvas.h"
#include "host/api/GlobalInput.h"
#include "host/api/ListSurface.h"
#include "host/api/SettingsWindow.h"
#include "host/api/UpdateServices.h"
#include "host/api/WindowEffects.h"

#include <algorithm>

namespace tav {

// A canvas that keeps its size and forgets what is drawn on it.
class NullCanvas final : public Canvas {
public:
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    // ToolHost calls this when a side of Control::Canvas changes, passing the current value for
    // the other side. Values are stored unchecked and come back from width() and height() as
    // given.
    void setSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    void clear() override {}
    void setBackColour(Colour) override {}
    void setTextColour(Colour) override {}
    void setPenColour(Colour) override {}
    void setFont(const FontDesc&) override {}
    void setFontSize(int) override {}
    void setFontBold(bool) override {}
    void writeText(int, int, const std::string&) override {}
    void drawLine(int, int, int, int) override {}
    void underlineText(int, int, const std::string&, int, int) override {}

private:
    int m_width = 400;
    int m_height = 500;
};

// A list panel surface that shows nothing; its scroll bar keeps its range.
class NullListSurface final : public ListSurface {
public:
    void clear() override {}
    void setTextColour(Colour) override {}
    void setFontAngle(int) override {}
    void writeText(int, int, const std::string&) override {}
    void setTemplatePicture(const Picture&, int) override {}
    // Numbers start at 1, so 0 is not handed out. clear() leaves the counter alone: after three
    // objects and a clear, the next one is 4, and an old number is not reused for a new object.
    int createObject(int, int) override { return ++m_objects; }
    void moveObject(int, int, int) override {}
    void showObject(int, bool) override {}
    int barPosition() const override { return m_position; }
    void setBarPosition(int position) override {
        // The inner max keeps the upper bound from dropping below 0, since std::clamp is undefined
        // when its bounds cross. With a maximum of 20, position 35 becomes 20; with a maximum of
        // -1 it becomes 0.
        m_position = std::clamp(position, 0, std::max(0, m_maximum));
    }
    int barMaximum() const override { return m_maximum; }
    void setBarMaximum(int maximum) override {
        m_maximum = maximum;
        // Fits the old position into the new range: at position 30, lowering the maximum from 50
        // to 20 moves it to 20. Raising the maximum again does not bring 30 back.
        setBarPosition(m_position);
    }
    void redrawBar() override {}

private:
    int m_objects = 0;
    int m_position = 0;
    int m_maximum = 0;
};

// Tools never update themselves: no directory of their own, no network.
class NullUpdateServices final : public UpdateServices {
public:
    std::string programDirectory() const override { return {}; }
    bool programIsInstalled() const override { return true; }
    std::string httpGet(const std::string&, int, std::size_t) override { return {}; }
    bool writeUpdater(const std::string&) override { return false; }
    bool startProgram(const std::string&, const std::vector<std::string>&) override { return false; }
};

// No sharing of positions: a tool never turns it on, and a run would do its work at once.
class NullSyncServices final : public SyncServices {
public:
    std::int64_t wallClockMs() const override { return 0; }
    // Callers get no store object, so the result must be tested before use.
    std::unique_ptr<SyncStore> webDavStore(const SyncPlace&) override { return nullptr; }
    // The work runs on the calling thread and has ended when this returns, which leaves
    // finishBackground() nothing to wait for. The second function is not called.
    void runInBackground(std::function<void()> work, std::function<void()>, int) override { work(); }
    void finishBackground() override {}
    std::string loadPassword(const std::string&, const std::string&) override { return {}; }
    bool savePassword(const std::string&, const std::string&, const std::string&) override { return false; }
};

// A desktop without global input: every hotkey is refused, nothing is observed.
class NullGlobalInput final : public GlobalInput {
public:
    int registerHotkey(int, int) override { return 0; }
    void unregisterHotkey(int) override {}
    bool installMouseObserver() override { return false; }
    void removeMouseObserver() override {}
    bool mainWindowInFront() const override { return false; }
};

// Window effects with no window: nothing is keyed, moved or shown.
class NullWindowEffects final : public WindowEffects {
public:
    void applyColourKey(Colour, int) override {}
    ScreenRect windowRect(Control) const override { return {}; }
    // The empty optional keeps "cannot tell" apart from false, which would claim that the pointer
    // is outside the control.
    std::optional<bool> pointerOver(Control) const override { return std::nullopt; }
    void moveWindow(Control, int, int) override {}
    std::optional<WindowPlace> windowPlace(Control) const override { return std::nullopt; }
    void sayKeptFromEdge() override {}
    void startEdgePoll(int) override {}
    void stopEdgePoll() override {}
    void showTrayIcon(const std::string&) override {}
    void removeTrayIcon() override {}
};

// A settings window that is never shown: it keeps nothing and selects nothing.
class NullSettingsWindow final : public SettingsWindow {
public:
    void setSyncFields(const SyncFields&) override {}
    SyncFields syncFields() const override { return {}; }
    void setSyncStatus(const std::string&) override {}
    void setAboutText(const std::string&) override {}
    void setChecked(SettingsCheck, bool) override {}
    // Setters here discard their values, so nothing reads back: after setChecked(c, true) this
    // still gives false.
    bool checked(SettingsCheck) const override { return false; }
    void setHotkeyText(int, const std::string&) override {}
    void setHotkeyNote(const std::string&) override {}
    std::string hotkeyText(int) const override { return {}; }
    void setSizeIndex(int) override {}
    // In a list counted from 0, -1 is no entry, so it cannot be taken for the first size.
    int selectedSize() const override { return -1; }
    void setFaceIndex(int) override {}
    std::string selectedFace() const override { return {}; }
    void setColour(Colour) override {}
    Colour colour() const override { return 0; }
    void setColourEnabled(bool) override {}
    bool colourEnabled() const override { return false; }
    void setButtonText(const std::string&) override {}
    std::string buttonText() const override { return {}; }
    void setChapterChoices(const std::vector<std::string>&) override {}
    void setChapterChoice(int) override {}
    void setChapterRule(const std::string&) override {}
    std::string chapterRule() const override { return {}; }
    void setChapterRuleNote(const std::string&) override {}
    void close() override {}
};

} // namespace tav

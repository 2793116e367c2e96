#pragma once

#include "host/api/WindowEffects.h"

#include <string>
#include <vector>

namespace tav {

// Window effects for logic tests: records the colour keys asked for, keeps the
// main window's rectangle (moves change it; tests place it) and where a window
// manager has it, and tells whether
// the poll clock runs and the tray icon shows.
class FakeWindowEffects final : public WindowEffects {
public:
    struct ColourKey {
        Colour key;
        int alpha;
        bool operator==(const ColourKey&) const = default;
    };

    void applyColourKey(Colour key, int alpha) override { m_keys.push_back({key, alpha}); }
    void setBackgroundAlpha(Colour back, int alpha) override { m_backgroundAlpha = {back, alpha}; }
    bool compositing() const override { return m_compositing; }
    // The last background alpha asked for (colour, alpha); {0, 255} before any.
    ColourKey backgroundAlpha() const { return m_backgroundAlpha; }
    void setCompositing(bool running) { m_compositing = running; }
    ScreenRect windowRect(Control window) const override {
        return window == Control::MainWindow ? m_rect : ScreenRect{};
    }
    void moveWindow(Control window, int left, int top) override;
    std::optional<WindowPlace> windowPlace(Control window) const override {
        if (window != Control::MainWindow)
            return std::nullopt;
        return WindowPlace{m_keptAt.value_or(m_rect), m_settling};
    }
    void sayKeptFromEdge() override { ++m_keptSaid; }
    void startEdgePoll(int periodMs) override {
        m_pollPeriod = periodMs;
        ++m_pollStarts;
    }
    void stopEdgePoll() override { m_pollPeriod = 0; }
    std::optional<bool> pointerOver(Control window) const override {
        return window == Control::MainWindow ? m_pointerOver : std::nullopt;
    }
    void showTrayIcon(const std::string& tip) override {
        m_trayShown = true;
        m_trayTip = tip;
    }
    void removeTrayIcon() override { m_trayShown = false; }

    const std::vector<ColourKey>& colourKeys() const { return m_keys; }
    void placeWindow(const ScreenRect& rect) { m_rect = rect; }
    // The pointer crossed the main window's edge (true: into it), or nothing known.
    void setPointerOver(std::optional<bool> over) { m_pointerOver = over; }
    const std::vector<Point>& moves() const { return m_moves; }
    // A window manager that keeps the window at this rectangle whatever the
    // moves (nothing: the window goes where it is moved), and whether a move
    // is still settling.
    void keepWindowAt(std::optional<ScreenRect> rect) { m_keptAt = rect; }
    void setSettling(bool settling) { m_settling = settling; }
    int keptSaid() const { return m_keptSaid; }
    // The poll clock's period, 0 while it is stopped; how often it was started.
    int pollPeriod() const { return m_pollPeriod; }
    int pollStarts() const { return m_pollStarts; }
    bool trayShown() const { return m_trayShown; }
    const std::string& trayTip() const { return m_trayTip; }

private:
    ColourKey m_backgroundAlpha{0, 255};
    bool m_compositing = true;
    std::vector<ColourKey> m_keys;
    ScreenRect m_rect{50, 50, 450, 550};
    std::vector<Point> m_moves;
    std::optional<ScreenRect> m_keptAt;
    bool m_settling = false;
    int m_keptSaid = 0;
    int m_pollPeriod = 0;
    int m_pollStarts = 0;
    std::optional<bool> m_pointerOver;
    bool m_trayShown = false;
    std::string m_trayTip;
};

} // namespace tav

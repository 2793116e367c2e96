#pragma once

#include "host/api/WindowEffects.h"
#include "host/qt/widgets/ColourKeyShape.h"
#include "host/qt/widgets/EdgeStrip.h"
#include "host/qt/x11/PointerCrossings.h"
#include "host/qt/x11/X11CompositorWatch.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace tav {

class MainWindow;
class StripBar;

// Window effects on Qt: the colour key as the window's X shape and the alpha
// as its opacity (which a compositing manager honours; the shape follows a
// compositor that starts or stops during the run), edge hiding's moves
// through EdgeStrip and its clock as a QTimer, the tray icon as a
// QSystemTrayIcon. Off X11 the key is recorded and the mask built, and
// nothing changes on the screen.
class QtWindowEffects final : public WindowEffects {
public:
    // The clock's ticks and the tray's clicks go to these.
    QtWindowEffects(MainWindow* window, std::function<void()> onPollTick, std::function<void(int)> onTray);
    ~QtWindowEffects() override;

    void applyColourKey(Colour key, int alpha) override;
    void setBackgroundAlpha(Colour back, int alpha) override;
    bool compositing() const override { return m_compositor.compositorRunning(); }
    ScreenRect windowRect(Control window) const override;
    void moveWindow(Control window, int left, int top) override;
    std::optional<WindowPlace> windowPlace(Control window) const override;
    void sayKeptFromEdge() override;
    void startEdgePoll(int periodMs) override;
    void stopEdgePoll() override;
    std::optional<bool> pointerOver(Control window) const override;
    void showTrayIcon(const std::string& tip) override;
    void removeTrayIcon() override;

    // The window's full size while it is tucked away; its size otherwise.
    QSize fullWindowSize() const { return m_strip.fullSize(); }
    // The whole window again before the program resizes it.
    void untuck();
    // The user drags the window (true) or dropped it (false): see
    // PointerCrossings::setDragging.
    void setDragging(bool dragging) { m_crossings.setDragging(dragging); }
    // Stops the clock and removes the icon when the window goes.
    void shutDown();

    // For tests: what the effects were asked for.
    ColourKeyShape& shape() { return m_shape; }
    Colour key() const { return m_key; }
    int alpha() const { return m_alpha; }
    bool polling() const { return m_edgeHiding; }
    int pollPeriod() const { return m_poll.interval(); }
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }

    const StripBar& stripBar() const { return *m_bar; }

private:
    // The bar over the strip of a tucked window, or none while it is whole.
    void coverStrip();

    MainWindow* m_window;
    ColourKeyShape m_shape;
    EdgeStrip m_strip;
    StripBar* m_bar; // a child of the page
    X11CompositorWatch m_compositor;
    std::function<void()> m_onPollTick;
    PointerCrossings m_crossings;
    QTimer m_poll;
    // Runs for a moment after each move, while the window manager may still be
    // on it, and longer while the server still has the whole window where it was.
    QTimer m_settling;
    QElapsedTimer m_movedAt;
    bool moveUnanswered() const;
    bool m_keptSaid = false;
    bool m_edgeHiding = false;
    std::function<void(int)> m_onTray;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    Colour m_key = 0;
    int m_alpha = 255;
    // The tinted page's background and its alpha, shown while a compositor runs.
    Colour m_tintBack = 0;
    int m_tintAlpha = 255;
    void showTint();
};

} // namespace tav

#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <functional>
#include <optional>

class QWidget;

namespace tav {

// Whether the pointer is over a window where its position cannot tell. On a
// Wayland desktop the X server keeps the pointer's last position while it is
// over Wayland windows: there the pointer crossing the window's edge decides,
// as the server reports it for its own windows (a drag entering or leaving
// counts too). On X11 the position is good, unless the pointer is on another
// X screen, where it is outside. What happens while one of the program's
// menus is open is not used (opening one makes the window below it lose the
// pointer), and activation changes (a modal window's coming and going hides
// crossings) make it unknown again.
class PointerCrossings final : public QObject {
public:
    // crossed runs after each crossing, once control is back in the event
    // loop. Owned by the window effects, which go before the window.
    PointerCrossings(QWidget* window, std::function<void()> crossed);

    // Nothing when the position tells (the rectangle decides).
    std::optional<bool> pointerOver() const;
    // The window came back from its strip under the pointer. Its own input
    // shape then changes beneath a pointer that may rest on a cut-out pixel,
    // and the leave that makes is no move of the user's: the pointer counts as
    // over the window, and leaves are not heard for a moment.
    void cameBack();
    // The window is being dragged with the pointer (true), or was dropped
    // (false). A window manager moving it grabs the pointer, and the window
    // hears the pointer leave although it never left: while the drag lasts
    // the pointer counts as over the window, and it still does when the
    // window is dropped, until it really leaves.
    void setDragging(bool dragging);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(std::optional<bool> over);

    QWidget* m_window;
    std::function<void()> m_crossed;
    bool m_wayland;
    std::optional<bool> m_over;
    bool m_dragging = false;
    QDeadlineTimer m_deafToLeaves;
};

} // namespace tav

#pragma once

#include "host/api/HostTypes.h"

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QObject>
#include <QRect>
#include <cstdint>
#include <vector>

namespace tav {

class MainWindow;

// Keeps the main window's X shape equal to what it shows: the page with its
// key-coloured pixels cut out (invisible and click-through), the list panel
// and other child controls solid. Rebuilt after the page is drawn on, a child
// control is shown, hidden, moved or resized, or the window changes size;
// skipped when none of that changed. Off X11 the mask is still built (tests
// read it) and nothing is sent.
class ColourKeyShape final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Owned by the window effects, which go before the window.
    explicit ColourKeyShape(MainWindow* window);
    ~ColourKeyShape() override;

    // Starts keying out this colour (the window stays whole until the first call).
    void setKey(Colour key);
    bool active() const { return m_active; }

    // Rebuilds once control returns to the event loop; several requests make one.
    void schedule();
    // Rebuilds now when anything the mask depends on changed, and hands a mask
    // that differs from the last one to the X server.
    void refreshNow();
    // The window may have a new native window: send the mask again.
    void resend();
    // Whether a compositing manager shows the window's alpha channel: then the
    // mask only passes clicks through (the key pixels are drawn transparent);
    // without one it also cuts the key pixels out of what is drawn.
    void setCompositing(bool compositing);
    bool compositing() const { return m_compositing; }
    // Whether the whole window takes the pointer, key pixels too (a window
    // tucked away at the screen edge, whose strip the pointer must reach);
    // what is drawn stays cut out.
    void setWholeInput(bool whole);

    const QImage& mask() const { return m_mask; }
    // Masks built, and masks handed to the X server (or, off X11, that would have been).
    int builds() const { return m_builds; }
    int sends() const { return m_sends; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A window manager copies the shape to its frame when it takes the window
    // in; one set meanwhile may be missed: after the reparent it is sent again.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Inputs {
        std::uint64_t canvasGeneration = 0;
        QPoint offset;
        QSize windowSize;
        Colour key = 0;
        qreal ratio = 1;
        std::vector<QRect> solid;
        bool operator==(const Inputs&) const = default;
    };
    Inputs currentInputs() const;
    void watchChild(QObject* child);

    MainWindow* m_window;
    bool m_active = false;
    bool m_pending = false;
    Colour m_key = 0;
    Inputs m_built;
    bool m_haveBuilt = false;
    QImage m_mask;
    bool m_compositing = false;
    bool m_wholeInput = false;
    // The native window the mask went to, and whether it was cut there.
    std::uint32_t m_sentTo = 0;
    bool m_boundingCut = false;
    int m_builds = 0;
    int m_sends = 0;
};

} // namespace tav

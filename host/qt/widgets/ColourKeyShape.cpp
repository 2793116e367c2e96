#include "host/qt/widgets/ColourKeyShape.h"

#include "host/qt/common/DevicePixels.h"
#include "host/qt/widgets/ColourKeyMask.h"
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/x11/X11Shape.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <cstring>
#include <xcb/xcb.h>

namespace tav {
namespace {

// QImage's own comparison goes pixel by pixel for one-bit images.
bool sameBits(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.sizeInBytes() == b.sizeInBytes() &&
           std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) == 0;
}

} // namespace

ColourKeyShape::ColourKeyShape(MainWindow* window) : m_window(window) {
    QtCanvas* canvas = window->canvas();
    connect(canvas, &QtCanvas::changed, this, &ColourKeyShape::schedule);
    window->installEventFilter(this);
    canvas->installEventFilter(this);
    for (QObject* child : canvas->children())
        watchChild(child);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ColourKeyShape::~ColourKeyShape() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ColourKeyShape::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_REPARENT_NOTIFY &&
        reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == m_window->nativeId())
        resend();
    return false;
}

void ColourKeyShape::watchChild(QObject* child) {
    if (child->isWidgetType())
        child->installEventFilter(this);
}

void ColourKeyShape::setKey(Colour key) {
    if (m_active && key == m_key)
        return;
    m_active = true;
    m_key = key;
    if (m_window->testAttribute(Qt::WA_TranslucentBackground))
        m_window->canvas()->setTransparentKey(key);
    schedule();
}

void ColourKeyShape::schedule() {
    if (!m_active || m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &ColourKeyShape::refreshNow, Qt::QueuedConnection);
}

void ColourKeyShape::resend() {
    m_haveBuilt = false;
    m_mask = QImage();
    schedule();
}

void ColourKeyShape::setCompositing(bool compositing) {
    if (compositing == m_compositing)
        return;
    m_compositing = compositing;
    resend();
}

void ColourKeyShape::setWholeInput(bool whole) {
    if (whole == m_wholeInput)
        return;
    m_wholeInput = whole;
    resend();
}

ColourKeyShape::Inputs ColourKeyShape::currentInputs() const {
    // The X server counts device pixels: the mask covers the window there
    // (rounded up: what lies past the window is clipped), and the canvas
    // image already holds them.
    QtCanvas* canvas = m_window->canvas();
    const qreal ratio = canvas->ratio();
    Inputs in{canvas->generation(),
              (QPointF(canvas->pos()) * ratio).toPoint(),
              DeviceSize(m_window->size(), ratio),
              m_key,
              ratio,
              {}};
    for (const QObject* child : canvas->children())
        if (const auto* w = qobject_cast<const QWidget*>(child); w && !w->isHidden())
            in.solid.push_back(DeviceRect(w->geometry().translated(canvas->pos()), ratio));
    return in;
}

void ColourKeyShape::refreshNow() {
    m_pending = false;
    if (!m_active)
        return;
    // At the screen's ratio first: the window may have moved to another screen.
    const QImage& page = m_window->canvas()->image();
    Inputs in = currentInputs();
    if (m_haveBuilt && in == m_built)
        return;
    QImage mask = BuildColourKeyMask(page, in.offset, in.windowSize, in.key, in.solid);
    ++m_builds;
    m_built = std::move(in);
    m_haveBuilt = true;
    // Qt makes a new native window when always-on-top changes: the same mask
    // goes to it too.
    const std::uint32_t id = m_window->nativeId();
    if (sameBits(mask, m_mask) && id == m_sentTo)
        return;
    m_mask = std::move(mask);
    ++m_sends;
    // Without a native window yet, the mask goes out when the window is shown.
    if (!id)
        return;
    // A window with an alpha channel under a compositor draws the holes
    // itself: its shape only passes clicks through. Cutting the drawn shape
    // costs the X server time that grows with the square of the mask's
    // rectangles (it repaints what lies below, clipped to the holes), so it is
    // kept for desktops without a compositing manager.
    const bool cut = !(m_compositing && m_window->testAttribute(Qt::WA_TranslucentBackground));
    if (!cut && m_boundingCut && id == m_sentTo)
        ResetX11WindowShape(id, ShapeKinds::Bounding);
    if (m_wholeInput) {
        if (cut)
            SetX11WindowShape(id, m_mask, ShapeKinds::Bounding);
        ResetX11WindowShape(id, ShapeKinds::Input);
    } else {
        SetX11WindowShape(id, m_mask, cut ? ShapeKinds::BoundingAndInput : ShapeKinds::Input);
    }
    m_sentTo = id;
    m_boundingCut = cut;
}

bool ColourKeyShape::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_window->canvas())
            watchChild(static_cast<QChildEvent*>(event)->child());
        schedule();
        break;
    case QEvent::ChildRemoved:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        schedule();
        break;
    case QEvent::Show:
        // A window shown again may have a new native window without a shape.
        if (watched == m_window)
            resend();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tav

#include "host/qt/widgets/QtGlobalInput.h"

#include "host/qt/common/VirtualKeys.h"
#include "host/qt/x11/X11Connection.h"

#include <QGuiApplication>
#include <cstdio>

namespace tav {

QtGlobalInput::QtGlobalInput(std::function<HostEvents*()> sink, std::function<std::uint32_t()> mainWindow)
    : m_sink(std::move(sink)), m_mainWindow(std::move(mainWindow)),
      m_hotkeys([this](int id) { pressed(id); }), m_observer([this](const MouseMessage& m) {
          if (HostEvents* s = m_sink())
              s->onDesktopMouse(m.message, m.mouseData);
      }),
      m_wayland(RunsOnWayland()),
      m_portal(QStringLiteral("boss"), QStringLiteral("显示或隐藏阅读器 (Boss热键)")) {
    QObject::connect(&m_portal, &PortalShortcut::activated, &m_portal, [this] {
        if (m_portalHotkey.id != 0 && !m_portalHotkey.grabbed)
            pressed(m_portalHotkey.id);
    });
    QObject::connect(&m_portal, &PortalShortcut::bound, &m_portal, [this] {
        std::fprintf(stderr, "Tavrelo: the desktop's global shortcuts hold the boss key\n");
        // A portal that answered late, or came back: the desktop has the key
        // now, and a grab of our own beside it would toggle twice.
        if (m_portalHotkey.id != 0 && m_portalHotkey.grabbed)
            m_hotkeys.remove(m_portalHotkey.id);
        m_portalHotkey.grabbed = false;
    });
    QObject::connect(&m_portal, &PortalShortcut::failed, &m_portal,
                     [this](const QString& reason) { portalFailed(reason); });
}

void QtGlobalInput::pressed(int id) {
    if (HostEvents* s = m_sink())
        s->onHotkey(id);
}

int QtGlobalInput::registerWholeRunHotkey(int modifiers, int virtualKey) {
    // Off Wayland, and for what is no binding at all, the grabs decide (and
    // tell): the desktop must never be handed a key we would refuse.
    const bool empty = modifiers == 0 && virtualKey == 0;
    if (!m_wayland || empty || !KnownModifiers(modifiers))
        return m_hotkeys.add(modifiers, virtualKey);
    if (m_portal.state() == PortalShortcut::State::Failed) {
        // Grabbed until the portal comes back.
        const int id = m_hotkeys.add(modifiers, virtualKey);
        m_portalHotkey = {id, modifiers, virtualKey, true};
        return id;
    }
    m_portalHotkey = {m_hotkeys.reserveId(), modifiers, virtualKey, false};
    // The desktop keeps the key of the first request; the user changes it in
    // the desktop's own settings.
    m_portal.start(PortalTrigger(modifiers, virtualKey));
    return m_portalHotkey.id;
}

// Asked of the window system at once (the X server's pointer query on
// X11), so it holds whatever window has the keyboard.
bool QtGlobalInput::controlKeyHeld() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void QtGlobalInput::unregisterHotkey(int id) {
    if (id != 0 && id == m_portalHotkey.id)
        m_portalHotkey.id = 0; // the desktop keeps the shortcut; its presses are ignored
    m_hotkeys.remove(id);
}

// No shortcut from the desktop: the key is grabbed as on X11, where it works
// while an X11 window has the focus, and the user is told once how to bind it.
void QtGlobalInput::portalFailed(const QString& reason) {
    std::fprintf(stderr,
                 "Tavrelo: the desktop does not hold the boss key: %s. It works only while an X11 window "
                 "has the focus; bind the command \"tavrelo --boss\" to a key in the desktop's keyboard "
                 "settings (README, \"Wayland desktops\")\n",
                 reason.toLocal8Bit().constData());
    if (m_portalHotkey.id != 0 && !m_portalHotkey.grabbed)
        m_hotkeys.addAs(m_portalHotkey.id, m_portalHotkey.modifiers, m_portalHotkey.virtualKey);
    m_portalHotkey.grabbed = true;
}

GlobalInput::Reach QtGlobalInput::reach() const {
    if (!m_wayland)
        return Reach::Everywhere;
    return m_portal.state() == PortalShortcut::State::Bound ? Reach::DesktopShortcut : Reach::X11WindowsOnly;
}

} // namespace tav

#include "host/qt/X11Hotkeys.h"

#include "host/qt/VirtualKeys.h"
#include "host/qt/X11Connection.h"

#include <QCoreApplication>
#include <X11/keysym.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <xcb/xcb_keysyms.h>

namespace tav {
namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeDeleter>;

// Presses are matched on these modifiers; the locks and the rest are ignored.
constexpr std::uint16_t kMatchedModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

std::uint16_t maskOf(int modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & 1)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & 2)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & 4)
        mask |= XCB_MOD_MASK_1; // Alt
    return mask;
}

void tell(const char* what, int modifiers, int virtualKey) {
    std::fprintf(stderr, "Tavrelo: the hotkey %s stays off: %s\n",
                 CombinationLabel(modifiers, virtualKey).c_str(), what);
}

} // namespace

X11Hotkeys::X11Hotkeys(Pressed pressed) : m_pressed(std::move(pressed)) {}

X11Hotkeys::~X11Hotkeys() {
    if (m_c && !xcb_connection_has_error(m_c)) {
        for (const auto& [id, g] : m_grabs)
            ungrab(g);
        xcb_flush(m_c);
    }
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

bool X11Hotkeys::ready() {
    if (m_c)
        return !xcb_connection_has_error(m_c);
    m_c = LiveX11Connection();
    if (!m_c)
        return false;
    m_root = FirstRoot(m_c);
    m_symbols = xcb_key_symbols_alloc(m_c);
    readKeyboard();
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_filtering = true;
    return m_root != XCB_WINDOW_NONE && m_symbols;
}

// Which modifier bit NumLock sets on this keyboard (often Mod2, but not always).
void X11Hotkeys::readKeyboard() {
    m_numLockMask = 0;
    Owned<xcb_keycode_t> numLock(xcb_key_symbols_get_keycode(m_symbols, XK_Num_Lock));
    Owned<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(m_c, xcb_get_modifier_mapping(m_c), nullptr));
    if (!numLock || *numLock == XCB_NO_SYMBOL || !map)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int k = 0; k < perModifier; ++k)
            if (codes[modifier * perModifier + k] == *numLock)
                m_numLockMask = static_cast<std::uint16_t>(1u << modifier);
}

std::vector<std::uint16_t> X11Hotkeys::lockStates() const {
    std::vector<std::uint16_t> states{0, XCB_MOD_MASK_LOCK};
    if (m_numLockMask) {
        states.push_back(m_numLockMask);
        states.push_back(static_cast<std::uint16_t>(m_numLockMask | XCB_MOD_MASK_LOCK));
    }
    return states;
}

int X11Hotkeys::add(int modifiers, int virtualKey) {
    if (virtualKey == 0 && modifiers == 0)
        return 0; // nothing bound: the first run
    if (!ready())
        return 0;
    Grab g{modifiers, virtualKey, maskOf(modifiers)};
    if (!grab(g, true))
        return 0;
    const int id = m_nextId++;
    m_grabs.emplace(id, g);
    return id;
}

void X11Hotkeys::remove(int id) {
    auto it = m_grabs.find(id);
    if (it == m_grabs.end())
        return;
    if (m_c && !xcb_connection_has_error(m_c)) {
        ungrab(it->second);
        xcb_flush(m_c);
    }
    m_grabs.erase(it);
}

bool X11Hotkeys::grab(Grab& g, bool tellRefusal) {
    g.keycode = 0;
    const std::uint32_t keysym = KeysymOfVirtualKey(g.virtualKey);
    Owned<xcb_keycode_t> codes(keysym ? xcb_key_symbols_get_keycode(m_symbols, keysym) : nullptr);
    if (!codes || codes.get()[0] == XCB_NO_SYMBOL) {
        if (tellRefusal)
            tell(keysym ? "no key of this keyboard makes it" : "the key code is unknown", g.modifiers,
                 g.virtualKey);
        return false;
    }
    const xcb_keycode_t keycode = codes.get()[0];
    for (const auto& [id, other] : m_grabs)
        if (other.keycode == keycode && other.mask == g.mask) {
            if (tellRefusal)
                tell("this reader holds it already", g.modifiers, g.virtualKey);
            return false;
        }

    // Checked requests: a refusal comes back here, not as an X error Qt prints.
    const std::vector<std::uint16_t> states = lockStates();
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t lock : states)
        cookies.push_back(xcb_grab_key_checked(m_c, 0, m_root, static_cast<std::uint16_t>(g.mask | lock),
                                               keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    std::vector<std::uint16_t> made;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        Owned<xcb_generic_error_t> error(xcb_request_check(m_c, cookies[i]));
        if (error)
            refused = true;
        else
            made.push_back(states[i]);
    }
    if (refused) {
        for (std::uint16_t lock : made)
            xcb_ungrab_key(m_c, keycode, m_root, static_cast<std::uint16_t>(g.mask | lock));
        xcb_flush(m_c);
        if (tellRefusal)
            tell("another program has taken it", g.modifiers, g.virtualKey);
        return false;
    }
    g.keycode = keycode;
    return true;
}

void X11Hotkeys::ungrab(const Grab& g) {
    if (g.keycode == 0)
        return;
    for (std::uint16_t lock : lockStates())
        xcb_ungrab_key(m_c, g.keycode, m_root, static_cast<std::uint16_t>(g.mask | lock));
}

// The keyboard's layout or modifiers changed: the same keys may now sit on
// other keycodes, and NumLock on another modifier.
void X11Hotkeys::keyboardChanged() {
    if (!m_c || xcb_connection_has_error(m_c))
        return;
    for (auto& [id, g] : m_grabs) {
        ungrab(g);
        g.keycode = 0;
    }
    readKeyboard();
    for (auto& [id, g] : m_grabs)
        grab(g, true);
    xcb_flush(m_c);
}

bool X11Hotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
        if (mapping->request != XCB_MAPPING_POINTER) {
            xcb_refresh_keyboard_mapping(m_symbols, mapping);
            // Grabbing waits for the server: do it once Qt has seen the event too.
            QMetaObject::invokeMethod(
                this, [this] { keyboardChanged(); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (type != XCB_KEY_PRESS)
        return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Our grabs report to the root; presses in our own windows are not hotkeys.
    if (press->event != m_root)
        return false;
    for (const auto& [id, g] : m_grabs)
        if (g.keycode == press->detail && (press->state & kMatchedModifiers) == g.mask) {
            // The action may open dialogs: run it outside Qt's event handling.
            QMetaObject::invokeMethod(
                this, [this, id = id] { m_pressed(id); }, Qt::QueuedConnection);
            return true;
        }
    return false;
}

} // namespace tav

#include "host/qt/x11/X11Hotkeys.h"

#include "host/qt/common/VirtualKeys.h"
#include "host/qt/x11/X11Connection.h"

#include <QCoreApplication>
#include <X11/keysym.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

} // namespace

// A binding that stays off is told once a run: the window hotkeys are
// registered again at every activation of the reader.
void X11Hotkeys::tell(const std::string& what, int modifiers, int virtualKey) {
    if (!m_told.insert({modifiers, virtualKey}).second)
        return;
    std::fprintf(stderr, "Tavrelo: the hotkey %s stays off: %s\n",
                 CombinationLabel(modifiers, virtualKey).c_str(), what.c_str());
}

X11Hotkeys::X11Hotkeys(Pressed pressed) : m_pressed(std::move(pressed)) {}

X11Hotkeys::~X11Hotkeys() {
    if (m_c && !xcb_connection_has_error(m_c)) {
        for (const auto& [id, g] : m_grabs)
            ungrab(g, m_numLockMask);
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
    const char* xkb = "XKEYBOARD";
    Owned<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(
        m_c, xcb_query_extension(m_c, static_cast<std::uint16_t>(std::strlen(xkb)), xkb), nullptr));
    if (extension && extension->present)
        m_xkbEvent = extension->first_event;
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

std::vector<std::uint16_t> X11Hotkeys::lockStates(std::uint16_t numLockMask) {
    std::vector<std::uint16_t> states{0, XCB_MOD_MASK_LOCK};
    if (numLockMask) {
        states.push_back(numLockMask);
        states.push_back(static_cast<std::uint16_t>(numLockMask | XCB_MOD_MASK_LOCK));
    }
    return states;
}

xcb_keycode_t X11Hotkeys::keycodeOf(int virtualKey) const {
    const std::uint32_t keysym = KeysymOfVirtualKey(virtualKey);
    Owned<xcb_keycode_t> codes(keysym ? xcb_key_symbols_get_keycode(m_symbols, keysym) : nullptr);
    return codes && codes.get()[0] != XCB_NO_SYMBOL ? codes.get()[0] : xcb_keycode_t{0};
}

int X11Hotkeys::add(int modifiers, int virtualKey) {
    if (!addAs(m_nextId, modifiers, virtualKey))
        return 0;
    return m_nextId++;
}

bool X11Hotkeys::addAs(int id, int modifiers, int virtualKey) {
    if (virtualKey == 0 && modifiers == 0)
        return false; // nothing bound: the first run
    if (!KnownModifiers(modifiers)) {
        // Read as "no modifier", it would take the bare key from every program.
        tell("its modifier code " + std::to_string(modifiers) +
                 " has bits other than Ctrl (1), Shift (2) and Alt (4)",
             modifiers, virtualKey);
        return false;
    }
    if (!ready())
        return false;
    Grab g{modifiers, virtualKey, maskOf(modifiers)};
    if (!grab(g, true))
        return false;
    m_grabs.emplace(id, g);
    return true;
}

void X11Hotkeys::remove(int id) {
    auto it = m_grabs.find(id);
    if (it == m_grabs.end())
        return;
    if (m_c && !xcb_connection_has_error(m_c)) {
        ungrab(it->second, m_numLockMask);
        xcb_flush(m_c);
    }
    m_grabs.erase(it);
}

bool X11Hotkeys::grab(Grab& g, bool tellRefusal) {
    g.keycode = 0;
    const xcb_keycode_t keycode = keycodeOf(g.virtualKey);
    if (keycode == 0) {
        if (tellRefusal)
            tell(KeysymOfVirtualKey(g.virtualKey) ? "no key of this keyboard makes it"
                                                  : "the key code is unknown",
                 g.modifiers, g.virtualKey);
        return false;
    }
    for (const auto& [id, other] : m_grabs)
        if (other.keycode == keycode && other.mask == g.mask) {
            if (tellRefusal)
                tell("this reader holds it already", g.modifiers, g.virtualKey);
            return false;
        }

    // Checked requests: a refusal comes back here, not as an X error Qt prints.
    const std::vector<std::uint16_t> states = lockStates(m_numLockMask);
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

void X11Hotkeys::ungrab(const Grab& g, std::uint16_t numLockMask) {
    if (g.keycode == 0)
        return;
    for (std::uint16_t lock : lockStates(numLockMask))
        xcb_ungrab_key(m_c, g.keycode, m_root, static_cast<std::uint16_t>(g.mask | lock));
}

// The keyboard's layout or modifiers changed: the same keys may now sit on
// other keycodes, and NumLock on another modifier.
void X11Hotkeys::keyboardChanged() {
    m_changeQueued = false;
    if (!m_c || xcb_connection_has_error(m_c))
        return;
    // The cached keymap is stale: read it afresh.
    xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_c);
    const std::uint16_t oldNumLock = m_numLockMask;
    readKeyboard();
    // Only combinations whose key moved are grabbed anew: the notifications
    // also come when the user just switches between two keyboards, and a
    // hotkey released meanwhile would lose the press that caused it.
    // One refused before is tried again quietly: it was told already.
    for (auto& [id, g] : m_grabs) {
        if (g.keycode != 0 && g.keycode == keycodeOf(g.virtualKey) && m_numLockMask == oldNumLock)
            continue;
        const bool heldBefore = g.keycode != 0;
        ungrab(g, oldNumLock);
        grab(g, heldBefore);
    }
    xcb_flush(m_c);
}

// A burst of keymap events is answered once, after Qt has seen them too:
// grabbing waits for the server.
void X11Hotkeys::scheduleKeyboardChange() {
    if (m_changeQueued || m_grabs.empty())
        return;
    m_changeQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { keyboardChanged(); }, Qt::QueuedConnection);
}

bool X11Hotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        if (reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER)
            scheduleKeyboardChange();
        return false;
    }
    // XKB's new-keyboard and map notifications (its event kinds 0 and 1, kept
    // where core events keep their detail): Qt, an XKB client, gets these
    // instead of a core MappingNotify when the layout changes.
    if (m_xkbEvent && type == m_xkbEvent) {
        const std::uint8_t xkbKind = reinterpret_cast<const std::uint8_t*>(event)[1];
        if (xkbKind == 0 || xkbKind == 1)
            scheduleKeyboardChange();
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

#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace tav {

// Global hotkeys as passive key grabs on the root window, made through Qt's
// own connection. A combination is grabbed once for each state of CapsLock
// and NumLock, so the locks do not stop it. Presses are seen by a native event
// filter and reported, on the GUI thread after the filter has returned, with
// the registration's id. When the keyboard's layout changes, every combination
// is grabbed again on its new key. Off X11 every registration is refused.
class X11Hotkeys final : public QObject, public QAbstractNativeEventFilter {
public:
    using Pressed = std::function<void(int id)>;
    explicit X11Hotkeys(Pressed pressed);
    ~X11Hotkeys() override;

    // Windows virtual-key code and modifier code (1 Ctrl, 2 Shift, 4 Alt).
    // Returns an id from 33001 upward, never reused, or 0 when refused: key and
    // modifier both 0, a modifier code with other bits, a code without a key
    // on this keyboard, a combination this program holds already or another
    // program has grabbed. Every refusal but the empty binding's is told on
    // standard error, once a run for each combination.
    int add(int modifiers, int virtualKey);
    // An id for a registration made elsewhere (the desktop's own shortcuts),
    // from the same count; addAs grabs a combination under such an id.
    int reserveId() { return m_nextId++; }
    bool addAs(int id, int modifiers, int virtualKey);
    void remove(int id);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        int modifiers;
        int virtualKey;
        std::uint16_t mask = 0;
        xcb_keycode_t keycode = 0; // 0: not grabbed now
    };

    bool ready();
    void tell(const std::string& what, int modifiers, int virtualKey);
    // Grabs g's combination under every lock state; all or nothing.
    bool grab(Grab& g, bool tellRefusal);
    void ungrab(const Grab& g, std::uint16_t numLockMask);
    // The lock states a combination is grabbed under, for a NumLock modifier.
    static std::vector<std::uint16_t> lockStates(std::uint16_t numLockMask);
    // The keycode that makes a virtual-key code on this keyboard now; 0 for none.
    xcb_keycode_t keycodeOf(int virtualKey) const;
    void readKeyboard();
    void keyboardChanged();
    void scheduleKeyboardChange();

    Pressed m_pressed;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_key_symbols_t* m_symbols = nullptr;
    std::uint16_t m_numLockMask = 0;
    // The first event number of the XKB extension, through which Qt (an XKB
    // client) hears of a new layout instead of a core MappingNotify; 0 without it.
    std::uint8_t m_xkbEvent = 0;
    bool m_changeQueued = false;
    bool m_filtering = false;
    std::map<int, Grab> m_grabs;
    std::set<std::pair<int, int>> m_told; // (modifiers, virtual key) told to be off
    int m_nextId = 33001;
};

} // namespace tav

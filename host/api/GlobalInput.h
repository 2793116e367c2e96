#pragma once

#include <cstdint>
#include <string>

namespace tav {

// Input from the whole desktop, whatever window has the focus: global hotkeys
// and an observer of every mouse button and wheel event. Presses arrive through
// HostEvents::onHotkey and HostEvents::onDesktopMouse on the GUI thread.
class GlobalInput {
public:
    virtual ~GlobalInput() = default;

    // Registers a system-wide hotkey: a Windows virtual-key code and a modifier
    // code (1 Ctrl, 2 Shift, 4 Alt, summed). Returns its id, handed out from
    // 33001 upward and never reused, or 0 when it is refused: the combination is
    // taken, the code names no key of this keyboard, key and modifier are both 0,
    // or the desktop has no global hotkeys.
    virtual int registerHotkey(int modifiers, int virtualKey) = 0;
    // Registers a hotkey meant for the whole run (the boss key), which should
    // reach the reader whatever window has the focus. On a Wayland desktop it
    // is bound through the desktop's own global shortcuts where the desktop
    // offers them; elsewhere it is registerHotkey.
    virtual int registerWholeRunHotkey(int modifiers, int virtualKey) {
        return registerHotkey(modifiers, virtualKey);
    }
    // Removes a registration; an id that is 0 or no longer registered is ignored.
    virtual void unregisterHotkey(int id) = 0;

    // Which windows' keys and clicks reach the reader's desktop-wide input.
    enum class Reach {
        Everywhere,      // an X11 session: every window's
        DesktopShortcut, // Wayland: the whole-run hotkey through the desktop, the rest over X11 windows
        X11WindowsOnly,  // Wayland without the desktop's global shortcuts
    };
    virtual Reach reach() const { return Reach::Everywhere; }

    // Starts observing the desktop's mouse buttons and wheel, replacing an
    // observer already running: there is never more than one. Every event is
    // only watched and still reaches its window. False when the desktop offers
    // no way to observe; nothing then arrives.
    virtual bool installMouseObserver() = 0;
    // Stops it; harmless when none runs.
    virtual void removeMouseObserver() = 0;

    // Whether the desktop's active window is the reader's main window itself
    // (not one of its dialogs, nor another program's window); false when no
    // window is known to be active.
    virtual bool mainWindowInFront() const = 0;

    // Whether a Ctrl key is held down now, whatever window has the focus.
    virtual bool controlKeyHeld() const { return false; }
};

// The mouse messages the observer reports, with the numbers of the Windows
// messages the logic was written against.
namespace mouse {
constexpr int kLeftDown = 513;
constexpr int kLeftUp = 514;
constexpr int kRightDown = 516;
constexpr int kRightUp = 517;
constexpr int kMiddleDown = 519;
constexpr int kMiddleUp = 520;
constexpr int kWheel = 522;
constexpr int kExtraDown = 523;
constexpr int kExtraUp = 524;
constexpr int kHorizontalWheel = 526;
// mouseData of one wheel notch: the signed delta (±120) in the high 16 bits.
constexpr std::uint32_t kNotchAway = 0x00780000u;   // +120, rolled away from the user
constexpr std::uint32_t kNotchToward = 0xFF880000u; // -120, rolled toward the user
} // namespace mouse

} // namespace tav

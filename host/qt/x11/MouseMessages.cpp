/*
 * Translates X11 button numbers and scroll valuator notches into the message and data pairs the
 * reader's logic compares. Both entry points end in notch() for the wheel, so a valuator's notch
 * and a press of the matching button give equal messages. Nothing is stored between calls.
 */
#include "host/qt/x11/MouseMessages.h"

#include "host/api/GlobalInput.h"

namespace tav {

namespace {

// The wheel's buttons as notches: 4 up, 5 down, 6 left, 7 right.
MouseMessage notch(int button) {
    using namespace mouse;
    switch (button) {
    case 4:
        return {kWheel, kNotchAway};
    case 5:
        return {kWheel, kNotchToward};
    case 6:
        return {kHorizontalWheel, kNotchToward};
    default:
        return {kHorizontalWheel, kNotchAway};
    }
}

} // namespace

std::optional<MouseMessage> MouseMessageOfButton(int button, bool pressed, bool emulated) {
    using namespace mouse;
    switch (button) {
    case 1:
        return MouseMessage{pressed ? kLeftDown : kLeftUp, 0};
    case 2:
        return MouseMessage{pressed ? kMiddleDown : kMiddleUp, 0};
    case 3:
        return MouseMessage{pressed ? kRightDown : kRightUp, 0};
    case 8:
    case 9: {
        // The side buttons name themselves in the high word: 1 back, 2 forward.
        const std::uint32_t which = button == 8 ? 0x00010000u : 0x00020000u;
        return MouseMessage{pressed ? kExtraDown : kExtraUp, which};
    }
    default:
        break;
    }
    // The range check has to come before notch(), whose default case would turn any other number,
    // such as 10, into a tilt to the right.
    if (!pressed || emulated || button < 4 || button > 7)
        return std::nullopt;
    return notch(button);
}

MouseMessage MouseMessageOfScrollNotch(bool horizontal, bool positive) {
    return notch(horizontal ? (positive ? 7 : 6) : (positive ? 5 : 4));
}

} // namespace tav

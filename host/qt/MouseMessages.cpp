/*
 * Translates X11 button numbers in two steps: first the buttons that have both a press and a
 * release message, then the wheel directions, which have one message per notch.
 */
#include "host/qt/MouseMessages.h"

#include "host/api/GlobalInput.h"

namespace tav {

std::optional<MouseMessage> MouseMessageOfButton(int button, bool pressed) {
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
        // Releasing button 9, for example, gives kExtraUp with 0x00020000.
        return MouseMessage{pressed ? kExtraDown : kExtraUp, which};
    }
    default:
        break;
    }
    // X11 reports a wheel notch as a press and a release; counting both would scroll twice.
    if (!pressed)
        return std::nullopt;
    switch (button) {
    case 4:
        return MouseMessage{kWheel, kNotchAway};
    case 5:
        return MouseMessage{kWheel, kNotchToward};
    case 6:
        return MouseMessage{kHorizontalWheel, kNotchAway};
    case 7:
        return MouseMessage{kHorizontalWheel, kNotchToward};
    default:
        return std::nullopt;
    }
}

} // namespace tav

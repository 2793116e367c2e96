#pragma once

#include <cstdint>
#include <optional>

namespace tav {

// A mouse event as the reader's logic knows it (see host/api/GlobalInput.h).
struct MouseMessage {
    int message;
    std::uint32_t mouseData;
    bool operator==(const MouseMessage&) const = default;
};

// An X11 button press or release: 1 left, 2 middle, 3 right, 4/5 the wheel
// rolled away / toward the user, 6/7 the horizontal wheel tilted left / right
// (-120 / +120, as the horizontal wheel counts on Windows), 8/9 the side
// buttons. Nothing for the wheel's releases and unknown buttons, nor for wheel
// buttons the server made up from a scroll valuator (emulated): the valuator
// itself tells how far it scrolled (ScrollSteps).
std::optional<MouseMessage> MouseMessageOfButton(int button, bool pressed, bool emulated = false);

// One notch of a scroll valuator (see ScrollSteps): positive is the way of
// buttons 5 (the wheel toward the user) and 7 (tilted right).
MouseMessage MouseMessageOfScrollNotch(bool horizontal, bool positive);

} // namespace tav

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
// rolled away / toward the user, 6/7 the horizontal wheel, 8/9 the side
// buttons. Nothing for the wheel's releases and unknown buttons.
std::optional<MouseMessage> MouseMessageOfButton(int button, bool pressed);

} // namespace tav

#include "host/qt/x11/ScrollSteps.h"

#include <algorithm>
#include <cmath>

namespace tav {

int ScrollSteps::add(double distance, double increment) {
    if (increment == 0 || !std::isfinite(distance) || !std::isfinite(increment))
        return 0;
    const double notches = distance / increment;
    if ((notches > 0 && m_pending < 0) || (notches < 0 && m_pending > 0))
        m_pending = 0;
    m_pending += notches;
    // A notch made of steps that do not add up exactly (three steps of a
    // third) still counts as whole.
    constexpr double kTolerance = 1e-6;
    const double whole = std::trunc(m_pending + (m_pending > 0 ? kTolerance : -kTolerance));
    m_pending -= whole;
    if (std::abs(m_pending) < kTolerance)
        m_pending = 0;
    // A runaway value (a device reporting nonsense) turns no more than a
    // screenful of pages at once.
    constexpr double kMostAtOnce = 100;
    return static_cast<int>(std::clamp(whole, -kMostAtOnce, kMostAtOnce));
}

} // namespace tav

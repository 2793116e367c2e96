#include "host/fake/FakeListSurface.h"

#include <algorithm>

namespace tav {

void FakeListSurface::setBarPosition(int position) {
    const int clamped = std::clamp(position, 0, std::max(0, m_maximum));
    if (clamped == m_position)
        return;
    m_position = clamped;
    if (m_onChanged)
        m_onChanged(m_position);
}

void FakeListSurface::setBarMaximum(int maximum) {
    m_maximum = maximum;
    setBarPosition(m_position); // a smaller range pulls the position in
}

} // namespace tav

/*
 * Keeps a table of live hotkey registrations and a count of mouse observers, and replays simulated
 * input against them. A press reaches the sink only if its exact combination is in the table; a
 * mouse event is delivered once per observer. The sink is fetched for each delivery, so events are
 * dropped while there is none.
 */
#include "host/fake/FakeGlobalInput.h"

#include <algorithm>

namespace tav {

int FakeGlobalInput::registerHotkey(int modifiers, int virtualKey) {
    m_asked.push_back({modifiers, virtualKey});
    m_log.push_back("register");
    if (virtualKey == 0 && modifiers == 0)
        return 0;
    // A refusal returns 0 and uses up no id: the first success gets 33001 even after several
    // refusals.
    if (m_taken.contains({modifiers, virtualKey}) || isRegistered(modifiers, virtualKey))
        return 0;
    const int id = m_nextId++;
    m_registered[id] = {modifiers, virtualKey};
    return id;
}

int FakeGlobalInput::registerWholeRunHotkey(int modifiers, int virtualKey) {
    const int id = registerHotkey(modifiers, virtualKey);
    if (id != 0)
        m_wholeRun.insert(id);
    return id;
}

void FakeGlobalInput::unregisterHotkey(int id) {
    m_log.push_back("unregister");
    m_registered.erase(id);
}

bool FakeGlobalInput::installMouseObserver() {
    m_log.push_back("observe");
    if (!m_observable)
        return false;
    ++m_installs;
    // Observers stack here, as hooks installed without removing the last one
    // would: each sees every event.
    ++m_observers;
    m_mostObservers = std::max(m_mostObservers, m_observers);
    return true;
}

void FakeGlobalInput::removeMouseObserver() {
    m_log.push_back("unobserve");
    if (m_observers > 0)
        --m_observers;
}

bool FakeGlobalInput::isRegistered(int modifiers, int key) const {
    return std::any_of(m_registered.begin(), m_registered.end(), [&](const auto& r) {
        return r.second == Combination{modifiers, key};
    });
}

void FakeGlobalInput::press(int modifiers, int key) {
    for (const auto& [id, combination] : m_registered)
        if (combination == Combination{modifiers, key}) {
            if (HostEvents* sink = m_sink())
                sink->onHotkey(id);
            // Leave at once: the handler may have unregistered this entry, and the loop could not
            // step on from it.
            return;
        }
}

void FakeGlobalInput::mouse(int message, std::uint32_t mouseData) {
    // The count is read again on each pass, so with two observers, a handler that removes one
    // during the first delivery prevents the second.
    for (int i = 0; i < m_observers; ++i)
        if (HostEvents* sink = m_sink())
            sink->onDesktopMouse(message, mouseData);
}

} // namespace tav

#pragma once

#include "host/api/GlobalInput.h"
#include "host/api/HostEvents.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tav {

// Desktop-wide input for logic tests: registrations kept as the system would
// (a combination held twice is refused), presses and mouse events delivered
// through the host's event sink only when something is registered or
// observing. Observers installed without removing the last one stack up, and
// each sees every mouse event.
class FakeGlobalInput final : public GlobalInput {
public:
    explicit FakeGlobalInput(std::function<HostEvents*()> sink) : m_sink(std::move(sink)) {}

    int registerHotkey(int modifiers, int virtualKey) override;
    int registerWholeRunHotkey(int modifiers, int virtualKey) override;
    void unregisterHotkey(int id) override;
    bool installMouseObserver() override;
    void removeMouseObserver() override;
    bool mainWindowInFront() const override {
        ++m_frontQueries;
        return m_mainInFront;
    }

    // Control surface for tests.
    using Combination = std::pair<int, int>; // modifiers, key
    // Another program holds this combination: registering it is refused.
    void takeByAnotherProgram(int modifiers, int key) { m_taken.insert({modifiers, key}); }
    // The user presses a combination: its registration, if any, is told.
    void press(int modifiers, int key);
    // The observer sees a mouse event.
    void mouse(int message, std::uint32_t mouseData);
    // Whether the main window is the active window (a dialog of the reader or
    // another program's window in front makes it false).
    void setMainWindowInFront(bool inFront) { m_mainInFront = inFront; }
    bool controlKeyHeld() const override { return m_controlHeld; }
    void holdControl(bool held) { m_controlHeld = held; }
    void setObservable(bool available) { m_observable = available; }
    // Live registrations: id -> combination.
    const std::map<int, Combination>& registered() const { return m_registered; }
    bool isRegistered(int modifiers, int key) const;
    // Every registration asked for, in order (refused ones included).
    const std::vector<Combination>& registrationsAsked() const { return m_asked; }
    // The ids registerWholeRunHotkey handed out.
    const std::set<int>& wholeRunIds() const { return m_wholeRun; }
    void setReach(Reach reach) { m_reach = reach; }
    Reach reach() const override { return m_reach; }
    // "observe", "unobserve", "register" and "unregister", in the order asked.
    const std::vector<std::string>& log() const { return m_log; }
    int observers() const { return m_observers; }
    int mostObserversAtOnce() const { return m_mostObservers; }
    int observerInstalls() const { return m_installs; }
    int frontQueries() const { return m_frontQueries; }

private:
    std::function<HostEvents*()> m_sink;
    std::map<int, Combination> m_registered;
    std::set<Combination> m_taken;
    std::set<int> m_wholeRun;
    Reach m_reach = Reach::Everywhere;
    std::vector<Combination> m_asked;
    std::vector<std::string> m_log;
    int m_nextId = 33001;
    int m_observers = 0;
    int m_mostObservers = 0;
    int m_installs = 0;
    bool m_observable = true;
    bool m_mainInFront = true;
    bool m_controlHeld = false;
    mutable int m_frontQueries = 0;
};

} // namespace tav

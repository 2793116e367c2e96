#pragma once

#include "state/AppState.h"

namespace tav {

// Marks a long book operation (loading, the chapter search) as running for its
// scope. Requests that arrive through the operation's own event processing see
// LoadInProgress and are refused.
class LoadGuard {
public:
    explicit LoadGuard(AppState& state) : m_state(state) { m_state.LoadInProgress = true; }
    ~LoadGuard() { m_state.LoadInProgress = false; }
    LoadGuard(const LoadGuard&) = delete;
    LoadGuard& operator=(const LoadGuard&) = delete;

private:
    AppState& m_state;
};

} // namespace tav

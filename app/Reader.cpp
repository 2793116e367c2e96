#include "app/Reader.h"

#include "app/Lifecycle.h"

namespace tav {

void Reader::onMainWindowCreated() { m_running = RunStartUp(m_app); }

void Reader::onCloseRequested() {
    // A signal can arrive while the menu's quit is already shutting down.
    if (m_shutDown)
        return;
    m_shutDown = true;
    RunShutdown(m_app);
}

} // namespace tav

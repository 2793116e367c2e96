/*
 * Forwards hotkeys and desktop mouse messages to the event sink, which is asked for anew at each
 * event; without one the event is dropped.
 */
#include "host/qt/QtGlobalInput.h"

namespace tav {

QtGlobalInput::QtGlobalInput(std::function<HostEvents*()> sink, std::function<std::uint32_t()> mainWindow)
    : m_sink(std::move(sink)), m_mainWindow(std::move(mainWindow)), m_hotkeys([this](int id) {
          if (HostEvents* s = m_sink())
              s->onHotkey(id);
      }),
      m_observer([this](const MouseMessage& m) {
          if (HostEvents* s = m_sink())
              s->onDesktopMouse(m.message, m.mouseData);
      }) {}

} // namespace tav

#pragma once

#include "state/App.h"

#include <cstdint>

namespace tav {

// The desktop-wide mouse observer: a click of the boss mouse button anywhere
// hides or shows the reader, and the wheel turns pages while the reader is in
// front with its list closed. It only watches; every event still reaches its
// window.

// Start-up installs the observer; every later installation goes through
// ReinstallMouseHook, which removes the present one first, so there is never
// more than one. Long operations (opening a book, re-laying it out) call it.
void InstallMouseHook(App& app);
void ReinstallMouseHook(App& app);
void RemoveMouseHook(App& app);

// The boss mouse button's toggle (also "tavrelo --boss"): hides the list, then
// hides a visible reader or shows a hidden one, unless the last toggle was
// 500 ms ago or less, so a bouncing button or a repeating key does not bring
// the reader straight back.
void BossToggle(App& app);

// One event seen by the observer: a mouse message number and its mouseData.
void MouseHookProc(App& app, int message, std::uint32_t mouseData);

} // namespace tav

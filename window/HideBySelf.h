#pragma once

#include "state/App.h"

namespace tav {

// How often the watch looks where the pointer is.
inline constexpr int kWatchPeriodMs = 250;

// Reads "其他/离开隐藏" and "其他/闲置隐藏" (seconds) and runs the pointer
// watch while either is on; a reader faded out when leave-hiding goes off
// comes back. At start-up and after the settings window saved.
void StartHidingBySelf(App& app);

// A tick of the watch. Leave-hiding: once the pointer has been over the
// reader, the page fades out when it leaves (under a compositing manager the
// window's alpha goes to 0; without one the whole page takes the key colour,
// so the window's shape leaves nothing on the screen) and comes back when the
// pointer returns over its place. Idle-hiding: after that many seconds
// without a page turn, a click or the pointer over the reader, it hides as
// the boss key hides it. A hidden reader, an open list or a load is left alone.
void HideBySelfTick(App& app);

// The page faded out by leave-hiding comes back (the boss key, a page turn).
void FadeBackIn(App& app);

} // namespace tav

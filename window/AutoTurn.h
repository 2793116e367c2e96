#pragma once

#include "state/App.h"

namespace tav {

// Automatic page turning: the next page every AutoTurnSeconds seconds, driven
// by the clock "时钟1".

// The menu item "自动翻页..": with no page shown, a red hint at the bottom of
// the page and nothing else; while turning, stops the clock; otherwise asks
// for the interval and starts the clock at it (0 or less leaves it stopped).
void ToggleAutoTurn(App& app);

// A tick of the clock: the next page. On the last page nothing changes and the
// clock keeps running until the user stops it.
void AutoTurnTick(App& app);

// The clock's period for an interval in seconds: 0 (stopped) for 0 or less,
// and at most what the clock can hold.
int AutoTurnPeriodMs(int seconds);

} // namespace tav

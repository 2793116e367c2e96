#pragma once

#include "host/api/WindowEffects.h"
#include "state/App.h"

#include <optional>

namespace tav {

// Edge hiding: a window pushed against the left or top edge of the desktop
// slides away, leaving its last two columns (or rows) on screen, and comes
// back when the pointer touches them.

// The period of the poll, in milliseconds.
inline constexpr int kEdgePollMs = 100;

// Where a window with this rectangle goes for this pointer position (screen
// coordinates), or nothing when it stays. The left edge wins over the top.
// pointerOver, when known from the pointer crossing the window's edge, decides
// whether the pointer is inside instead of the position, which goes stale when
// the pointer leaves through a region the X server cannot follow.
std::optional<Point> EdgeHideMove(const ScreenRect& window, Point cursor,
                                  std::optional<bool> pointerOver = std::nullopt);

// Watches the window; the poll clock starts with the first one.
void StartEdgeHiding(App& app, Control window);
// Stops the clock and forgets the windows; a tucked window stays tucked.
void StopEdgeHiding(App& app);
// One tick of the clock: moves each watched window as EdgeHideMove says. A
// window tucked away that the window system keeps elsewhere comes back whole,
// and from then on nothing tucks.
void EdgeHidePoll(App& app);

// A command to show the reader (the boss key, the tray icon, a later start):
// a window tucked away comes back whole at its edge, and stays whole until the
// pointer has been over it; edge hiding then goes on as before. Nothing
// happens to a window that is not tucked.
void BringBackFromEdge(App& app);
// Shows the main window (bringing it to the front) and brings it back from
// its strip.
void ShowReaderWhole(App& app);

// The check box "贴边隐藏": starts or stops edge hiding for the main window and
// stores the choice.
void SetEdgeHiding(App& app, bool on);

} // namespace tav

#pragma once

#include "state/App.h"

namespace tav {

// The page background of the solid dark page and its text colour.
inline constexpr Colour kDarkPageBack = 0x363530;
inline constexpr Colour kDarkPageText = 0xECECEA;

// Makes the main window see-through: pixels of BackColour (read now) vanish
// and let clicks through, the rest is drawn with alpha (0..255).
void ApplyLayered(App& app, int alpha);

// BackColour becomes the canvas background, then the window keys it out at
// Opacity.
void ApplyBackground(App& app);

// The colour key for a text colour: blue moved four steps, |B - 4|, red and
// green kept, so the page background differs from the text.
Colour KeyColourFor(Colour text);

// The tinted page: where the user chose it, the dark page's background is
// drawn at the chosen alpha (the text stays solid), so the desktop shows
// through while the text stays readable over any window. Follows the page
// mode now shown; the see-through page keeps its colour key.
void ApplyTint(App& app);

// The menu item "取消透明..": switches between the see-through page (black
// text) and the solid dark page, repaints, and renames the item.
void ToggleSeeThrough(App& app);

} // namespace tav

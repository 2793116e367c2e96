#pragma once

#include "state/App.h"

#include <optional>
#include <string>

namespace tav {

// "窗口/行距": a factor of the line pitch, 1.0 .. 2.5 (values outside are
// brought inside). Empty or unreadable text is 1.0, the page's own spacing.
double ParseLineSpacing(const std::string& text);

// "窗口/页边距": four whole numbers "left,top,right,bottom" in pixels
// (commas, full-width commas or spaces between them), each 0 .. 400. Empty or
// unreadable text is nothing: the page's own margins.
std::optional<PageMargins> ParseMargins(const std::string& text);

// The values as the settings file stores them back ("" for the defaults).
std::string LineSpacingText(double spacing);
std::string MarginsText(const std::optional<PageMargins>& margins);

// Reads both keys into AppState::Reading: the one place the layout learns them.
void ReadPageLayout(App& app);

// Where the page's text goes: x of every line; y of the first line (the status
// line, when it is shown on a canvas tall enough, takes 22 pixels above it,
// from x + 6 and the top margin);
// the width of the wrapping boxes for a window this wide.
int PageTextLeft(const AppState& s);
int PageTextTop(const AppState& s, bool statusLineShown);
int BoxWidthFor(const AppState& s, int windowWidth);

// LinesPerPage for the present canvas, font, status line, spacing and margins;
// pitchFactor is the line pitch in font heights the caller lays out with.
int LinesPerPageFor(App& app, double pitchFactor);

} // namespace tav

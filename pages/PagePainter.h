#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// Separates the lines of a composed page: "line one|&|line two|&|".
inline constexpr const char* kPageLineSeparator = "|&|";

// Paints page n of the open book and makes it current. Refuses (false, nothing
// painted, CurrentPage unchanged) any n outside 1..PageCount, so always when no
// book is loaded.
bool ShowPage(App& app, int n);

// The display lines of page n, each followed by "|&|".
std::string ComposePage(App& app, int n);

// Repaints the current page when a book is loaded; false when none is.
bool RepaintCurrentPage(App& app);

// The small three-row list symbol that marks the corner opening the list panel.
void DrawCornerMark(App& app, int x, int y, int length);

// y of the i-th (from 0) page line: i * points * 96 / 72 * 1.5 * spacing + top,
// truncated.
int PageLineY(int index, int fontSize, int top, double spacing = 1.0);

} // namespace tav

#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// A left press on the canvas: drags the window while the button is down, then
// turns to the next page (right half), the previous page (left half, below the
// top band) or opens the list (top-left corner), by where the press was.
void OnCanvasLeftPress(App& app, int x, int y);
// A right press on the canvas: the popup menu at the mouse.
void OnCanvasRightPress(App& app);

// "当前页数：7\r\n最大页数：300\r\n阅读进度：2.3333%"
std::string ProgressText(App& app);
// "跳转页面..": asks for a page number and shows it.
void JumpToPage(App& app);
// "比率跳转..": asks for a percentage of the book and shows its page.
void JumpToRatio(App& app);

} // namespace tav

#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// The page that shows the first occurrence of text in the open book, searching
// the boxes in order (case-sensitive, anywhere in a line); the display line of
// the occurrence decides the page. 0 when no box holds the text, or no book is
// loaded.
int FindPageOfText(App& app, const std::string& text);

} // namespace tav

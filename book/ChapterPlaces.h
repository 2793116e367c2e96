#pragma once

#include "state/App.h"

namespace tav {

// The chapter that holds the current page: the last of ChapterTitles whose
// heading lies on or before the page's first line, from 0; -1 when the page
// comes before every heading or no heading is found in the book. The places
// of the headings are looked up in the book's text once (ChapterPlaces) and
// kept until the titles change.
int ChapterOfCurrentPage(App& app);

} // namespace tav

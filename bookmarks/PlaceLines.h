#pragma once

#include "state/App.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// "PlaceLines.tsv" in the run directory, beside "Bookmark.lst": for each book
// of the history, the first lines of the page its place was saved at and how
// the text was cleaned then, so that a book opened with cleaning switched on
// or off since (or other rules) lands on the same text, not only near it. A
// percentage alone moves when cleaning drops lines or changes the wrapping.
inline constexpr const char* kPlaceLinesFile = "PlaceLines.tsv";

struct PlaceLines {
    std::string path;               // the book file, as the history holds it
    std::string percent;            // the saved percentage, as PercentText wrote it
    std::string cleaning;           // CleaningStateOf when the place was saved
    std::vector<std::string> lines; // the page's first display lines
};

// The file's text and back. Reading never fails: a file without the header,
// lines with too few fields, bad escapes or no UTF-8 text are skipped.
std::string PlaceLinesText(const std::vector<PlaceLines>& entries);
std::vector<PlaceLines> ParsePlaceLines(std::string_view text);

// Keeps the page shown of the open book with its percentage: the book's entry
// goes first, books no longer in the history are dropped, and the file is
// written whole (atomically). Called when a position is saved.
void RememberPlaceLines(App& app, const std::string& percent);

// The page to show the loaded book at, page being where its saved percentage
// percent leads. When the history's place of the book is the one remembered
// and the text was cleaned otherwise then, the remembered lines are looked
// for near that place (FindPageOfTextNear); page when they are not found, when
// nothing is remembered, or when the cleaning is the same.
int PageOfSavedPlace(App& app, double percent, int page);

} // namespace tav

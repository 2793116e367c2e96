#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// The reading history: pairs of records, newest first. A book record is
// title "|:|" path; a position record is "..." percentage "%|:|" kind letter
// ("A" saved automatically, "M" set by the user), a blank and a time stamp:
//   小说|:|/books/小说.txt
//   ...1.6667%|:|A 3-14 9:5:26
inline constexpr const char* kRecordSeparator = "|:|";

// Records the open book's position as the newest pair, replacing the book's
// earlier pair. False (nothing recorded) when no book file is loaded or no page
// count is known.
bool SavePosition(App& app, bool automatic);
// Another book is about to replace the open one: the position of the book
// being left is saved (automatic) and written, as on exit. Nothing happens
// without a book on screen.
void SaveLeftBookPosition(App& app);
// month-day hour:minute:second of now, without leading zeros: "3-14 9:5:26".
std::string MakeTimeStamp(App& app);
// CurrentPage / PageCount rounded to 6 places, times 100, as text: "1.6667".
std::string PercentText(int currentPage, int pageCount);
// The page a stored percentage reopens at: x = p / 100 * pages, truncated, at least 1.
int PercentToPage(double percent, int pageCount);

// "Bookmark.lst" in the run directory: every record followed by CR LF.
std::string BookmarkFilePath(App& app);
bool WriteBookmarkFile(App& app);
// Replaces HistoryRecords by the file's records and refreshes the list; false,
// changing nothing, when the file is missing or blank.
bool LoadBookmarkFile(App& app);
// Shows HistoryRecords in the list panel and writes the file.
void RefreshHistory(App& app);

// "插入书签..": asks, then records the page shown as a bookmark.
void InsertBookmark(App& app);
// "历史书签..": shows the history in the list panel.
void ShowHistoryList(App& app);

// The path of a book record (after its last "|:|") and the percentage of a
// position record (its leading number after "...").
std::string RecordPath(const std::string& bookRecord);
double RecordPercent(const std::string& positionRecord);

} // namespace tav

#pragma once

#include "state/App.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tav {

inline constexpr std::size_t kChapterPieceBytes = 256u << 10;

// Fills ChapterTitles with the chapter headings of the open plain-text book,
// in book order: every heading (ForEachHeading) in the book file's text
// (read again, decoded as the book is), each from its "第" to the end of
// its line (a CR of a CR LF line end included). A book without headings, or a
// file that cannot be read, gets the single entry "未搜索到小说章节...". EPUB
// books keep the titles their conversion gave. Window events are processed
// now and then while it searches; it does nothing, returning false, while a
// load runs. The book is read pieceBytes at a time (at least a line, ending at
// a line end): small pieces, as the search runs with the whole book laid out
// in memory. Showing the titles is the caller's (DetectChapters).
bool FindChapterTitles(App& app, std::size_t pieceBytes = kChapterPieceBytes);

// Hands each chapter heading of a UTF-8 text to onHeading, in order: "第", one
// to six numerals (Chinese or ASCII digits), a unit word such as 章 or 回, a
// separator, and the rest of the line. The separators are a blank, ".", ":"
// and every character whose GBK code starts with A1, A2, A3 or BA (such as
// "　", "、", "，" or "【"): the headings a byte-wise match over GBK has always
// found. Matched over whole characters, so the text's encoding does not
// change what is found. False when the pattern cannot be used.
bool ForEachHeading(std::string_view text, const std::function<void(std::string_view)>& onHeading);

} // namespace tav

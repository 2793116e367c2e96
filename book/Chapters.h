#pragma once

#include "state/App.h"

#include <cstddef>
#include <string>

namespace tav {

inline constexpr std::size_t kChapterPieceBytes = 256u << 10;

// Fills ChapterTitles with the chapter headings of the open plain-text book,
// in book order: every match of HeadingExpression() in the book file's text
// (read again, converted when it is UTF-8), each from its "第" to the end of
// its line (a CR of a CR LF line end included). A book without headings, or a
// file that cannot be read, gets the single entry "未搜索到小说章节...". EPUB
// books keep the titles their conversion gave. Window events are processed
// now and then while it searches; it does nothing, returning false, while a
// load runs. The book is read pieceBytes at a time (at least a line, ending at
// a line end): small pieces, as the search runs with the whole book laid out
// in memory. Showing the titles is the caller's (DetectChapters).
bool FindChapterTitles(App& app, std::size_t pieceBytes = kChapterPieceBytes);

// The heading expression, GBK: "第", one to six numerals (Chinese or ASCII
// digits), a unit word such as 章 or 回, one separator byte, the rest of the
// line. Matched byte by byte, the separator class takes any byte of its
// members' GBK codes, so a unit word followed by a character that starts with
// A1, A2, A3 or BA (such as "，" or "【") also makes a heading.
const std::string& HeadingExpression();

} // namespace tav

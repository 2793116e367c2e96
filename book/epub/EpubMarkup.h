#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tav {

// Regular-expression work over the UTF-8 text of an EPUB book: Perl syntax,
// case-insensitive (ASCII letters only), byte by byte, "." matching line breaks
// too; each search resumes where the previous match ended.

// Hands the first group of every match of expression in text to onGroup, in
// order, until onGroup returns false. Every match of expression must end with
// closer (compared ignoring ASCII case): nothing after the last closer is
// searched, which keeps an unclosed opening in front of megabytes of text from
// costing time. False when the engine gave up; the groups handed out stand.
bool ForEachFirstGroup(const std::string& text, const std::string& expression, std::string_view closer,
                       const std::function<bool(std::string_view)>& onGroup);

// text with every run from a "<" to the nearest following ">" removed, line
// breaks included ("<(\w*?.*?)>" replaced by nothing). References such as
// "&lt;" stay as written, and so does a "<" with no ">" after it. When the
// engine gives up, the rest of the text from there stays as it is.
std::string StripMarkup(const std::string& text);

} // namespace tav

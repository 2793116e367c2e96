#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tav {

// Finds the matches of expression in text and hands each matched text to
// onMatch, in order: the search starts at the beginning and each further
// search resumes at the end of the previous match. The expression is Perl
// syntax, case-insensitive, matched byte by byte over 8-bit text; "." matches
// line breaks too. False when the expression does not compile or the engine
// gives up on the text (too complex, out of memory); the matches handed out
// before that stand.
bool ForEachMatch(const std::string& text, const std::string& expression,
                  const std::function<void(std::string_view)>& onMatch);

} // namespace tav

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tav {

// Finds the matches of expression in text and hands each matched text to
// onMatch, in order: the search starts at the beginning and each further
// search resumes at the end of the previous match. The expression is Perl
// syntax, case-insensitive, matched byte by byte over UTF-8 text; "." matches
// line breaks too. False when the expression does not compile or the engine
// gives up on the text (too complex, out of memory); the matches handed out
// before that stand.
bool ForEachMatch(const std::string& text, const std::string& expression,
                  const std::function<void(std::string_view)>& onMatch);

// A Perl pattern over whole characters (code points), for text of any
// script: the character class "[、。]" means those two characters, never a
// byte of either.
class CharacterPattern {
public:
    explicit CharacterPattern(const std::u32string& expression);
    ~CharacterPattern();
    CharacterPattern(const CharacterPattern&) = delete;
    CharacterPattern& operator=(const CharacterPattern&) = delete;

    // False when the expression does not compile; error() then says why.
    bool valid() const;
    const std::string& error() const { return m_error; }
    // The length in bytes of the match that starts where the UTF-8 text
    // starts, or std::string_view::npos when there is none (or the engine
    // gave up).
    std::size_t matchAtStart(std::string_view utf8) const;
    // Whether the pattern matches anywhere in the UTF-8 text (false when the
    // engine gave up).
    bool foundIn(std::string_view utf8) const;
    // The byte offset in the UTF-8 text where the first match starts, or
    // std::string_view::npos when there is none (or the engine gave up).
    std::size_t findIn(std::string_view utf8) const;

private:
    // The first match in a UTF-8 text, searched over its code points (at its
    // start only, or anywhere): its start and length in bytes, npos as the
    // start when there is none or the engine gave up.
    std::pair<std::size_t, std::size_t> search(std::string_view utf8, bool atStart) const;
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
    std::string m_error;
};

} // namespace tav

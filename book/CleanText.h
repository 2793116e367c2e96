#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class CharacterPattern;

// The file of the user's cleaning rules in the run directory.
inline constexpr const char* kCleaningRulesFile = "净化规则.txt";

// The user's rules: one regular expression (Perl syntax, over whole
// characters) a line of the rules file; a book line any of them matches
// anywhere is dropped. Blank lines and lines starting with "#" are no rules.
// The file is UTF-8, or GB18030 when it is not valid UTF-8 (written on
// Windows). Expressions that do not compile are skipped and counted.
class CleaningRules {
public:
    CleaningRules();
    explicit CleaningRules(std::string_view fileText);
    ~CleaningRules();
    CleaningRules(CleaningRules&&) noexcept;
    CleaningRules& operator=(CleaningRules&&) noexcept;

    bool dropsLine(std::string_view line) const;
    int count() const { return static_cast<int>(m_patterns.size()); }
    int invalid() const { return m_invalid; }

private:
    std::vector<std::unique_ptr<CharacterPattern>> m_patterns;
    int m_invalid = 0;
};

// The rules file read from the run directory; no rules when it is missing.
CleaningRules ReadCleaningRules(const std::string& runDirectory);

// What a book loaded now is cleaned by, to tell later whether a saved place
// was read in the same text: "0" with cleaning off, else "1:" and a digest of
// the rules file's bytes (a changed rules file is another cleaning).
std::string CleaningStateOf(bool cleaning, const std::string& runDirectory);

// Web-novel text made clean (UTF-8 in, UTF-8 out, lines ending in CR LF but
// the last as the text ends): lines the rules match are dropped, blank lines
// (also those holding only spaces) are dropped, and every paragraph starts
// with two full-width spaces whatever indentation the book used (spaces,
// tabs, full-width or no-break spaces). dropped grows by the lines the rules
// took.
std::string CleanBookText(std::string_view text, const CleaningRules& rules, int& dropped);

// A line without its indentation: the leading spaces, tabs, full-width and
// no-break spaces.
std::string_view WithoutIndent(std::string_view line);

} // namespace tav

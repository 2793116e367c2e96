#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// A character as the search compares it: Latin letters in lower case,
// full-width forms as their half-width ones ("Ａ" is "a", "０" is "0") and
// the ideographic space as the ASCII one. Other characters stay.
char16_t FoldForSearch(char16_t unit);

// Where a match lies in the text searched: [start, end) in UTF-16 units.
struct TextMatch {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextMatch&) const = default;
};

// Appends to out the matches of found (sorted here) that start at or after
// the end of the one appended before.
void AppendWithoutOverlap(std::vector<TextMatch>& found, std::vector<TextMatch>& out);

// Finds a text the way a reader looks for it: characters compared folded
// (FoldForSearch), and line breaks (CR, LF) in the text passed over between
// two of the needle's characters, so a word that a line end cuts is found.
// The needle's own line breaks are dropped.
class TextMatcher {
public:
    explicit TextMatcher(std::u16string_view needle);

    bool empty() const { return m_needle.empty(); }
    // The needle as compared (folded, without breaks); exact: it has no
    // character of another form, so the text must hold these very units.
    const std::u16string& needle() const { return m_needle; }
    bool exact() const { return m_exact; }
    std::size_t size() const { return m_needle.size(); }

    // Appends the matches in text to out, in order, none overlapping another
    // (each further match starts at or after the end of the one before).
    void findAll(std::u16string_view text, std::vector<TextMatch>& out) const;

private:
    // The end of a match starting at start, or npos.
    std::size_t matchAt(std::u16string_view text, std::size_t start) const;
    void findExact(std::u16string_view text, std::vector<TextMatch>& out) const;
    void findAcrossBreaks(std::u16string_view text, std::vector<TextMatch>& out) const;
    void findFolded(std::u16string_view text, std::vector<TextMatch>& out) const;

    std::u16string m_needle; // folded
    // No character of the needle has another form: the text's units must equal
    // the needle's, and a plain substring search finds them.
    bool m_exact = true;
};

} // namespace tav

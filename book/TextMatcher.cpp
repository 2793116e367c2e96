/*
 * Searches UTF-16 text for a needle, ignoring letter case, full-width forms and line breaks inside
 * a match. The constructor folds the needle once and notes whether folding can matter for it;
 * findAll chooses its path from that. An exact needle gets a byte search plus a second pass around
 * line breaks, and the two results are merged; another needle is compared unit by unit. Folding
 * turns one unit into exactly one unit, so matches are offsets into the text as given.
 */
#include "book/TextMatcher.h"

#include <algorithm>
#include <cstring>

namespace tav {

namespace {

bool isBreak(char16_t unit) {
    return unit == u'\n' || unit == u'\r';
}

} // namespace

// The earliest start wins: {0,2} and {1,4} leave only {0,2}. Entries already in out are not
// compared, for end begins at 0.
void AppendWithoutOverlap(std::vector<TextMatch>& found, std::vector<TextMatch>& out) {
    std::sort(found.begin(), found.end(),
              [](const TextMatch& a, const TextMatch& b) { return a.start < b.start; });
    std::size_t end = 0;
    for (const TextMatch& m : found) {
        if (m.start < end)
            continue;
        out.push_back(m);
        end = m.end;
    }
}

char16_t FoldForSearch(char16_t unit) {
    // A full-width capital goes on to the case step below: U+FF21 becomes U+0041 here, then
    // U+0061.
    if (unit >= 0xFF01 && unit <= 0xFF5E)
        unit = static_cast<char16_t>(unit - 0xFEE0);
    else if (unit == 0x3000)
        return u' ';
    if (unit >= u'A' && unit <= u'Z')
        return static_cast<char16_t>(unit + 32);
    // Latin-1's capitals (but the multiplication sign).
    if (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7)
        return static_cast<char16_t>(unit + 32);
    return unit;
}

TextMatcher::TextMatcher(std::u16string_view needle) {
    for (const char16_t unit : needle) {
        if (isBreak(unit))
            continue;
        const char16_t folded = FoldForSearch(unit);
        m_needle += folded;
        // Only characters below U+0100 are what another form folds to.
        m_exact = m_exact && folded >= 0x100;
    }
}

std::size_t TextMatcher::matchAt(std::u16string_view text, std::size_t start) const {
    std::size_t at = start;
    for (std::size_t j = 0; j < m_needle.size();) {
        if (at >= text.size())
            return std::u16string_view::npos;
        const char16_t unit = text[at];
        // With j > 0 a match cannot begin on a break, and the returned end lies right after the
        // last matched character, before breaks that follow it.
        if (j > 0 && isBreak(unit)) {
            ++at;
            continue;
        }
        if (FoldForSearch(unit) != m_needle[j])
            return std::u16string_view::npos;
        ++at;
        ++j;
    }
    return at;
}

void TextMatcher::findExact(std::u16string_view text, std::vector<TextMatch>& out) const {
    // memmem over the bytes; a find at an odd byte is no unit's start.
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const std::size_t size = text.size() * 2;
    const std::size_t needleBytes = m_needle.size() * 2;
    const char* needle = reinterpret_cast<const char*>(m_needle.data());
    std::size_t from = 0;
    while (from + needleBytes <= size) {
        const void* hit = ::memmem(bytes + from, size - from, needle, needleBytes);
        if (!hit)
            return;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        // A hit at byte 3 straddles units 1 and 2; the search goes on from byte 4.
        if (at % 2 != 0) {
            from = at + 1;
            continue;
        }
        out.push_back({at / 2, at / 2 + m_needle.size()});
        from = at + needleBytes;
    }
}

void TextMatcher::findAcrossBreaks(std::u16string_view text, std::vector<TextMatch>& out) const {
    const std::size_t n = m_needle.size();
    if (n < 2)
        return;
    // Every run of line breaks: the matches that begin up to n - 1 characters
    // before it and go on after it.
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const std::size_t size = text.size() * 2;
    std::size_t from = 0;
    while (from < size) {
        const void* hit = std::memchr(bytes + from, '\n', size - from);
        if (!hit)
            return;
        const std::size_t byte = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        from = byte + 1;
        // The byte 0x0A also occurs inside other characters, such as U+4E0A, so the whole unit is
        // compared.
        if (byte % 2 != 0 || text[byte / 2] != u'\n')
            continue;
        std::size_t runStart = byte / 2, runEnd = byte / 2 + 1;
        while (runStart > 0 && isBreak(text[runStart - 1]))
            --runStart;
        while (runEnd < text.size() && isBreak(text[runEnd]))
            ++runEnd;
        from = runEnd * 2;
        // k stays below n so that a needle character is left to match after the run. In "A\nB\nC"
        // the walk back from the second run stops at the first, where the start at A was tried.
        for (std::size_t k = 1; k < n && k <= runStart; ++k) {
            if (isBreak(text[runStart - k]))
                break;
            const std::size_t end = matchAt(text, runStart - k);
            if (end != std::u16string_view::npos && end > runEnd)
                out.push_back({runStart - k, end});
        }
    }
}

void TextMatcher::findFolded(std::u16string_view text, std::vector<TextMatch>& out) const {
    const char16_t first = m_needle.front();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (FoldForSearch(text[i]) != first)
            continue;
        const std::size_t end = matchAt(text, i);
        if (end == std::u16string_view::npos)
            continue;
        out.push_back({i, end});
        // The loop's increment then resumes at end.
        i = end - 1;
    }
}

void TextMatcher::findAll(std::u16string_view text, std::vector<TextMatch>& out) const {
    if (m_needle.empty())
        return;
    if (!m_exact) {
        findFolded(text, out);
        return;
    }
    std::vector<TextMatch> found;
    findExact(text, found);
    const std::size_t whole = found.size();
    findAcrossBreaks(text, found);
    // Nothing was added, so the exact matches are already in order and apart. Otherwise the merge
    // is needed: "哈哈" in "哈哈\n哈" gives {0,2} and {1,4}, which overlap.
    if (found.size() == whole) {
        out.insert(out.end(), found.begin(), found.end());
        return;
    }
    AppendWithoutOverlap(found, out);
}

} // namespace tav

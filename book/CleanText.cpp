/*
 * Turns book text into evenly indented, non-blank paragraphs and drops the lines that user
 * expressions match. CleaningRules compiles its patterns once from the rules file; CleanBookText
 * then strips each line at both ends before asking dropsLine, so patterns see neither the book's
 * own indentation nor trailing blanks. CleaningStateOf digests the same file, read with the same
 * size limit, so that a saved state can be compared with the current rules.
 */
#include "book/CleanText.h"

#include "book/RegexMatches.h"
#include "host/files/FileOps.h"
#include "host/text/TextEncoding.h"
#include "host/text/Unicode.h"

#include <cstdint>
#include <cstdio>

namespace tav {

namespace {

constexpr std::string_view kIndent = "\u3000\u3000";
// CR counts as a blank because the rules file is split at LF alone, which leaves a CR on each line
// of a CR LF file.
constexpr std::string_view kBlanks[] = {" ", "\t", "\u3000", "\u00A0", "\r"};

// Passes repeat until one removes nothing, since taking off one kind of blank can uncover another,
// as in "a", full-width space, space, full-width space. Comparing whole UTF-8 sequences never cuts
// into a character.
std::string_view trimEnd(std::string_view line) {
    for (bool trimmed = true; trimmed && !line.empty();) {
        trimmed = false;
        for (std::string_view blank : kBlanks)
            if (line.ends_with(blank)) {
                line.remove_suffix(blank.size());
                trimmed = true;
            }
    }
    return line;
}

} // namespace

std::string_view WithoutIndent(std::string_view line) {
    for (bool trimmed = true; trimmed && !line.empty();) {
        trimmed = false;
        for (std::string_view blank : kBlanks)
            if (line.starts_with(blank)) {
                line.remove_prefix(blank.size());
                trimmed = true;
            }
    }
    return line;
}

// These are defined here, where CharacterPattern is complete; the header only declares it, and
// unique_ptr needs the full type to destroy one.
CleaningRules::CleaningRules() = default;
CleaningRules::~CleaningRules() = default;
CleaningRules::CleaningRules(CleaningRules&&) noexcept = default;
CleaningRules& CleaningRules::operator=(CleaningRules&&) noexcept = default;

CleaningRules::CleaningRules(std::string_view fileText) {
    const std::string text =
        IsWellFormedUtf8(fileText) ? std::string(fileText) : DecodeToUtf8(fileText, TextEncoding::Gbk);
    std::string_view rest = text;
    // A mark left in place would become part of the first expression, or hide a "#" that starts
    // the first line.
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = trimEnd(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Only a "#" in the first column makes a comment: leading blanks stay part of the
        // expression, so " #x" is compiled as a rule.
        if (WithoutIndent(line).empty() || line.starts_with('#'))
            continue;
        auto pattern = std::make_unique<CharacterPattern>(Utf8ToUtf32(line));
        if (pattern->valid())
            m_patterns.push_back(std::move(pattern));
        else
            ++m_invalid;
    }
}

bool CleaningRules::dropsLine(std::string_view line) const {
    for (const auto& pattern : m_patterns)
        if (pattern->foundIn(line))
            return true;
    return false;
}

CleaningRules ReadCleaningRules(const std::string& runDirectory) {
    return CleaningRules(ReadFileBytes(runDirectory + "/" + kCleaningRulesFile, 1u << 20));
}

std::string CleaningStateOf(bool cleaning, const std::string& runDirectory) {
    if (!cleaning)
        return "0";
    // FNV-1a: stable across builds and machines, enough to tell two rules files apart.
    std::uint64_t digest = 14695981039346656037ull;
    for (const char byte : ReadFileBytes(runDirectory + "/" + kCleaningRulesFile, 1u << 20)) {
        // Without the cast, a byte above 7F could be sign-extended and change the upper digest
        // bits where char is signed.
        digest ^= static_cast<unsigned char>(byte);
        digest *= 1099511628211ull;
    }
    // Sixteen hex digits and the closing NUL. With no bytes read the digest is still its starting
    // value, giving "1:cbf29ce484222325".
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return std::string("1:") + hex;
}

std::string CleanBookText(std::string_view text, const CleaningRules& rules, int& dropped) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        const std::string_view raw = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
        // "  a \r\n\r\nb" yields the lines "a", "" and "b"; the empty one is skipped without being
        // counted in dropped.
        const std::string_view line = trimEnd(WithoutIndent(raw));
        if (line.empty())
            continue;
        if (rules.dropsLine(line)) {
            ++dropped;
            continue;
        }
        // The break goes before every line but the first, so the result never ends in one, even
        // when the last lines are dropped.
        if (!out.empty())
            out += "\r\n";
        out += kIndent;
        out += line;
    }
    return out;
}

} // namespace tav

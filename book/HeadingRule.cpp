/*
 * Finds chapter headings with either the built-in scan or a user's expression, and counts them
 * over a whole book. The constructor compiles the expression and records any reason to refuse it
 * in m_error, which valid() reads and the other functions check before use. CountHeadings feeds
 * the book through forEachHeading chunk by chunk, letting window events run in between.
 */
#include "book/HeadingRule.h"

#include "book/BookText.h"
#include "book/Chapters.h"
#include "host/text/Unicode.h"

namespace tav {

HeadingRule::HeadingRule(const std::string& expression) {
    if (expression.empty())
        return;
    m_pattern = std::make_shared<CharacterPattern>(Utf8ToUtf32(expression));
    // valid() looks only at m_error, so a failed compile needs some text there even when the
    // pattern reports none. An expression such as "章*" compiles but matches the empty text, and is
    // refused too.
    if (!m_pattern->valid())
        m_error = m_pattern->error().empty() ? std::string("无法使用的表达式") : m_pattern->error();
    else if (m_pattern->findIn("") != std::string_view::npos)
        m_error = "表达式可匹配空行，每一行都会成为章节";
}

bool HeadingRule::forEachHeading(std::string_view text,
                                 const std::function<void(std::string_view)>& onHeading) const {
    if (!m_pattern)
        return ForEachHeading(text, onHeading);
    if (!valid())
        return false;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without LF ends at the text's end; start then passes the size and the loop
        // stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        // The line is matched without its CR; the heading keeps it.
        const std::string_view matched =
            !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
        // matched is a prefix of line, so the offset fits both. Whatever stands before the match
        // is left out of the heading.
        if (const std::size_t at = m_pattern->findIn(matched); at != std::string_view::npos)
            onHeading(line.substr(at));
        start = end + 1;
    }
    return true;
}

int CountHeadings(App& app, const HeadingRule& rule, const std::function<bool()>& stillWanted) {
    const AppState& s = app.state;
    if (s.BookIsEpub || s.PageCount <= 0 || s.LoadInProgress || !rule.valid())
        return -1;
    BookText book(s);
    std::u16string text;
    int count = 0;
    while (book.next(text)) {
        rule.forEachHeading(Utf16ToUtf8(text), [&](std::string_view) { ++count; });
        // Events handled here can make this count outdated, so stillWanted is asked straight
        // afterwards, before another chunk is read.
        app.host.processPendingEvents();
        if (!stillWanted())
            return -1;
    }
    // After a read error the count would cover only part of the book, so it is given up.
    return book.failed() ? -1 : count;
}

const std::vector<NamedHeadingRule>& NamedHeadingRules() {
    // A heading's number and unit word, and what may follow them: a blank,
    // punctuation or the line's end.
    static const std::string numerals = "[一二三四五六七八九十零百千0-9]{1,6}";
    static const std::string wideNumerals = "[一二三四五六七八九十零〇两百千0-9０-９]{1,6}";
    // Keeps ordinary words from passing as headings: "第三回 x" matches, while "第三回合" does not,
    // because 合 is neither a listed mark nor the line's end.
    static const std::string after = "(?:[ \\t　.:：、，,。．·【〖「『《（(—-]|$)";
    // Built on the first call, after the strings above that it joins; the returned reference stays
    // good until the program ends.
    static const std::vector<NamedHeadingRule> rules = {
        {"默认", ""},
        {"行首", "^[ \\t　]*第" + numerals + "[章节卷集部篇回]" + after},
        {"行首及序章番外", "^[ \\t　]*(?:第" + wideNumerals + "[章节卷集部篇回]" + after +
                               "|(?:序章|楔子|引子|前言|番外|尾声|后记|终章)|卷" + wideNumerals + after +
                               ")"},
    };
    return rules;
}

} // namespace tav

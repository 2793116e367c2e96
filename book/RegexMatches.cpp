#include "book/RegexMatches.h"

#include "host/text/Unicode.h"

#include <boost/regex.hpp>

#include <exception>
#include <locale>
#include <utility>

namespace tav {

bool ForEachMatch(const std::string& text, const std::string& expression,
                  const std::function<void(std::string_view)>& onMatch) {
    // Boost.Regex reports bad expressions with regex_error, and an expression
    // too complex for a text, or a stack that would grow too large, with
    // std::runtime_error; allocation can fail with bad_alloc.
    try {
        boost::regex re;
        // Byte-wise case folding whatever the process's locale: only ASCII
        // letters fold, never a byte of a UTF-8 character.
        re.imbue(std::locale::classic());
        re.assign(expression, boost::regex::perl | boost::regex::icase);
        for (boost::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
            const auto& whole = (*it)[0];
            onMatch(std::string_view(text.data() + (whole.first - text.begin()),
                                     static_cast<std::size_t>(whole.length())));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// wchar_t holds a code point on Linux, so a wregex over code points is
// Boost.Regex over UTF-32.
static_assert(sizeof(wchar_t) == 4);

struct CharacterPattern::Compiled {
    boost::wregex re;
};

CharacterPattern::CharacterPattern(const std::u32string& expression) {
    try {
        auto compiled = std::make_unique<Compiled>();
        compiled->re.imbue(std::locale::classic());
        compiled->re.assign(std::wstring(expression.begin(), expression.end()), boost::regex::perl);
        m_compiled = std::move(compiled);
    } catch (const std::exception& e) {
        m_compiled.reset();
        m_error = e.what();
    }
}

CharacterPattern::~CharacterPattern() = default;

bool CharacterPattern::valid() const {
    return m_compiled != nullptr;
}

namespace {

// The byte length of the first `count` characters of a UTF-8 text.
std::size_t bytesOfCharacters(std::string_view utf8, long count) {
    std::size_t bytes = 0;
    for (; count > 0 && bytes < utf8.size(); --count)
        bytes += Utf8CharLength(utf8, bytes);
    return bytes;
}

} // namespace

std::pair<std::size_t, std::size_t> CharacterPattern::search(std::string_view utf8, bool atStart) const {
    constexpr auto none = std::pair{std::string_view::npos, std::size_t{0}};
    if (!m_compiled)
        return none;
    try {
        const std::u32string codePoints = Utf8ToUtf32(utf8);
        const std::wstring text(codePoints.begin(), codePoints.end());
        boost::wsmatch match;
        if (!boost::regex_search(text, match, m_compiled->re,
                                 atStart ? boost::match_continuous : boost::match_default))
            return none;
        const std::size_t start =
            bytesOfCharacters(utf8, static_cast<long>(match.position(boost::wsmatch::size_type{0})));
        return {start, bytesOfCharacters(utf8.substr(start), static_cast<long>(match.length(0)))};
    } catch (const std::exception&) {
        return none;
    }
}

std::size_t CharacterPattern::matchAtStart(std::string_view utf8) const {
    const auto [start, length] = search(utf8, true);
    return start == std::string_view::npos ? start : length;
}

bool CharacterPattern::foundIn(std::string_view utf8) const {
    return findIn(utf8) != std::string_view::npos;
}

std::size_t CharacterPattern::findIn(std::string_view utf8) const {
    return search(utf8, false).first;
}

} // namespace tav

#include "book/epub/EpubMarkup.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <exception>
#include <locale>
#include <new>

namespace tav {
namespace {

constexpr const char* kMarkupExpression = R"(<(\w*?.*?)>)";

boost::regex compile(const std::string& expression) {
    boost::regex re;
    // Byte-wise case folding whatever the process's locale: only ASCII letters
    // fold, never a byte of a UTF-8 character.
    re.imbue(std::locale::classic());
    re.assign(expression, boost::regex::perl | boost::regex::icase);
    return re;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One past the end of the last occurrence of closer in text, ignoring ASCII
// case; 0 when there is none.
std::size_t endOfLast(const std::string& text, std::string_view closer) {
    const auto same = [](char a, char b) { return lowerAscii(a) == lowerAscii(b); };
    const auto found = std::find_end(text.begin(), text.end(), closer.begin(), closer.end(), same);
    if (closer.empty() || found == text.end())
        return 0;
    return static_cast<std::size_t>(found - text.begin()) + closer.size();
}

} // namespace

bool ForEachFirstGroup(const std::string& text, const std::string& expression, std::string_view closer,
                       const std::function<bool(std::string_view)>& onGroup) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(endOfLast(text, closer));
    // Boost.Regex reports an expression too complex for a text, or a stack
    // that would grow too large, with std::runtime_error; allocation can fail.
    try {
        const boost::regex re = compile(expression);
        for (boost::sregex_iterator it(text.begin(), end, re), last; it != last; ++it) {
            const auto& group = (*it)[1];
            const std::string_view view(text.data() + (group.first - text.begin()),
                                        group.matched ? static_cast<std::size_t>(group.length()) : 0);
            if (!onGroup(view))
                break;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string StripMarkup(const std::string& text) {
    // Every match ends with ">", so the text after the last one is kept as it
    // is without searching it.
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(endOfLast(text, ">"));
    std::string stripped;
    auto kept = text.begin();
    try {
        stripped.reserve(text.size());
        const boost::regex re = compile(kMarkupExpression);
        for (boost::sregex_iterator it(text.begin(), end, re), last; it != last; ++it) {
            stripped.append(kept, (*it)[0].first);
            kept = (*it)[0].second;
        }
    } catch (const std::exception&) {
        // What was stripped stands; the rest stays as it is.
    }
    try {
        stripped.append(kept, text.end());
    } catch (const std::bad_alloc&) {
        // No memory for the rest: the text ends where it could be kept.
    }
    return stripped;
}

} // namespace tav

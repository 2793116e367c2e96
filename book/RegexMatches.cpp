#include "book/RegexMatches.h"

#include <boost/regex.hpp>

#include <exception>
#include <locale>

namespace tav {

bool ForEachMatch(const std::string& text, const std::string& expression,
                  const std::function<void(std::string_view)>& onMatch) {
    // Boost.Regex reports bad expressions with regex_error, and an expression
    // too complex for a text, or a stack that would grow too large, with
    // std::runtime_error; allocation can fail with bad_alloc.
    try {
        boost::regex re;
        // Byte-wise case folding whatever the process's locale: only ASCII
        // letters have a case in 8-bit GBK text.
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

} // namespace tav

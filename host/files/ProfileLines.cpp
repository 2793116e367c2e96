/*
 * Cuts INI bytes into lines and sorts each by its first visible character. ParseProfileLines sets
 * the offsets, then classify fills in kind, name and value as views of the same bytes, so the
 * content must outlive the result. Lines join without gaps, each next being the following begin,
 * which lets a caller splice by offset.
 */
#include "ProfileLines.h"

namespace tav {
namespace {

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void classify(ProfileLine& line, std::string_view text) {
    text = trimBlanks(text);
    if (text.empty()) {
        line.kind = ProfileLine::Kind::Blank;
    } else if (text.front() == ';') {
        // The last "]" closes the name: "[a]b] x" names "a]b". A "[" that is never closed falls
        // through to an entry.
        line.kind = ProfileLine::Kind::Comment;
    } else if (const std::size_t close = text.rfind(']');
               text.front() == '[' && close != std::string_view::npos) {
        line.kind = ProfileLine::Kind::Section;
        line.name = trimBlanks(text.substr(1, close - 1));
    } else {
        line.kind = ProfileLine::Kind::Entry;
        const std::size_t equals = text.find('=');
        // Without "=", equals is npos and the whole text becomes the name.
        line.name = trimBlanks(text.substr(0, equals));
        if (equals != std::string_view::npos)
            line.value = trimBlanks(text.substr(equals + 1));
    }
}

} // namespace

std::vector<ProfileLine> ParseProfileLines(std::string_view content) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::vector<ProfileLine> lines;
    std::size_t begin = 0;
    while (begin < content.size()) {
        ProfileLine line;
        line.begin = begin;
        const std::size_t newline = content.find('\n', begin);
        line.next = newline == std::string_view::npos ? content.size() : newline + 1;
        line.end = newline == std::string_view::npos ? content.size() : newline;
        // The comparison keeps an empty line from looking at a byte before its own start.
        if (line.end > begin && content[line.end - 1] == '\r')
            --line.end;
        std::string_view text = content.substr(begin, line.end - begin);
        // Only the text loses the mark; begin stays 0, so the offsets still cover it.
        if (begin == 0 && text.starts_with(kByteOrderMark))
            text.remove_prefix(kByteOrderMark.size());
        classify(line, text);
        lines.push_back(line);
        begin = line.next;
    }
    return lines;
}

std::string_view ProfileLineEnd(std::string_view content) {
    const std::size_t newline = content.find('\n');
    return newline != std::string_view::npos && (newline == 0 || content[newline - 1] != '\r') ? "\n"
                                                                                               : "\r\n";
}

} // namespace tav

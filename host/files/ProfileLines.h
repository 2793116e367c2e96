#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tav {

// One line of an INI file, as the private-profile service sees it. Offsets
// point into the parsed content.
struct ProfileLine {
    enum class Kind {
        Blank,   // nothing but spaces and tabs
        Comment, // first visible character ';'
        Section, // "[name]"
        Entry,   // "key=value", or a bare "key" with no value
    };
    Kind kind = Kind::Blank;
    std::size_t begin = 0;  // first byte of the line
    std::size_t end = 0;    // just past its text, before the line end
    std::size_t next = 0;   // just past its line end ("\r\n", "\n" or none)
    std::string_view name;  // section name or key, without surrounding blanks
    std::string_view value; // an entry's value, without surrounding blanks
};

// Splits INI content into classified lines. A UTF-8 byte-order mark at the
// start is skipped over when the first line is classified.
std::vector<ProfileLine> ParseProfileLines(std::string_view content);

// The line end the file already uses ("\r\n" or "\n"); "\r\n" for content
// with no line end yet.
std::string_view ProfileLineEnd(std::string_view content);

} // namespace tav

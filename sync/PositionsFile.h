#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// One book's place as one machine last saved it.
struct PositionRecord {
    std::string key;        // the book's content key: partial MD5 ":" size in bytes
    std::string title;      // the book's title, for a weaker match when the key differs
    std::string percent;    // the percentage of pages as the history saves it ("26.9737")
    std::string anchor;     // the page's first display line, "" when not known
    char kind = 'A';        // 'A' saved automatically, 'M' a bookmark the user set
    std::int64_t stamp = 0; // hybrid clock, milliseconds since 1970
    bool operator==(const PositionRecord&) const = default;
};

// "positions/<machine>.tsv": written by one machine only, read by all.
struct PositionsFile {
    std::string machine; // the writer's id
    std::string name;    // its host name, for people
    std::vector<PositionRecord> records;
};

// Text of the file, UTF-8, lines ending in LF:
//   tavrelo-positions<TAB>1
//   machine<TAB><id><TAB><name>
//   <key><TAB><stamp><TAB><kind><TAB><percent><TAB><title><TAB><anchor>
// Backslash, tab, CR and LF inside a field are written \\ \t \r \n.
std::string FormatPositionsFile(const PositionsFile& file);

// Reads a file another machine wrote. Nothing when the bytes are not a
// positions file at all; lines that are damaged (not UTF-8, a field missing
// or malformed, over-long) are skipped one by one, and fields beyond the
// sixth (a later version's) are ignored.
std::optional<PositionsFile> ParsePositionsFile(std::string_view bytes);

// The content key written in records: "<32 hex digits>:<size>".
std::string MakeBookKey(const std::string& md5Hex, std::uint64_t size);
bool IsBookKey(std::string_view key);

// A field's text with backslash, tab, CR and LF escaped, and back (nothing
// for a damaged or over-long field).
std::string EscapeField(std::string_view text);
std::optional<std::string> UnescapeField(std::string_view text);

} // namespace tav

#include "ProfileFile.h"

#include "host/files/AtomicWrite.h"
#include "host/files/FileOps.h"
#include "host/files/ProfileLines.h"
#include "host/text/GbkCodec.h"
#include "host/text/StateText.h"

#include <string_view>
#include <vector>

namespace tav {
namespace {

using Kind = ProfileLine::Kind;
using Lines = std::vector<ProfileLine>;

// ASCII letters lowered, but not the second bytes of GBK characters, which
// may be letters.
std::string lowerGbk(std::string_view text) {
    std::string out(text);
    // Stepping by whole characters tests lead bytes only. The character 0x81 0x41 stays as it is;
    // a step of one byte would turn it into 0x81 0x61, a different character.
    for (std::size_t i = 0; i < out.size(); i += GbkCharLength(out, i))
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    return lowerGbk(a) == lowerGbk(b);
}

// Index of the first section header named section, or lines.size().
std::size_t findSection(const Lines& lines, std::string_view section) {
    // When a section appears twice the first one wins, for reading and writing alike.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::Section && sameName(lines[i].name, section))
            return i;
    return lines.size();
}

// One past the last line of the section whose header is at index header.
std::size_t sectionEnd(const Lines& lines, std::size_t header) {
    std::size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Kind::Section)
        ++i;
    return i;
}

// A miss returns end, not lines.size(), so callers compare with the same end they passed in. Of
// duplicate keys the first is taken.
std::size_t findEntry(const Lines& lines, std::size_t header, std::size_t end, std::string_view key) {
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines[i].kind == Kind::Entry && sameName(lines[i].name, key))
            return i;
    return end;
}

std::string_view withoutQuotes(std::string_view value) {
    // The size test keeps a value that is a single quote mark, which would otherwise count as its
    // own partner. Only one pair goes: ""a"" becomes "a" with one pair left.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string fitBuffer(std::string value) {
    const std::size_t limit = kProfileValueBuffer - 1;
    if (value.size() <= limit)
        return value;
    std::size_t cut = 0;
    // The value is longer than limit here, so the loop stops inside it. With cut at 10,238 and a
    // double-byte character next, 10,240 exceeds 10,239 and the whole character is dropped.
    while (cut + GbkCharLength(value, cut) <= limit)
        cut += GbkCharLength(value, cut);
    value.resize(cut);
    return value;
}

// A line break, or a NUL (which would end the name or value as read).
bool hasLineBreak(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool storable(std::string_view section, std::string_view key, std::string_view value) {
    // The tests for emptiness come first because front() needs a non-empty key. A value may hold
    // "=", since a line is split at its first one.
    return !section.empty() && !key.empty() && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && key.front() != ';' && key.front() != '[' &&
           !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value);
}

// What has to come before a new line inserted at offset at of content: nothing
// at the start of a line, the LF a lone CR lacks (a file cut between the two),
// else a whole line end.
std::string_view lineBreakBefore(std::string_view content, std::size_t at, std::string_view lineEnd) {
    if (at == 0 || content[at - 1] == '\n')
        return {};
    return content[at - 1] == '\r' ? "\n" : lineEnd;
}

// content with its text between from and to replaced by insert.
std::string spliced(std::string_view content, std::size_t from, std::size_t to, std::string_view insert) {
    std::string out;
    out.reserve(content.size() + insert.size());
    out.append(content.substr(0, from)).append(insert).append(content.substr(to));
    return out;
}

} // namespace

std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key) {
    const std::string wantedSection = EncodeStateText(BytesToText(section)),
                      wantedKey = EncodeStateText(BytesToText(key));
    if (wantedKey.empty())
        return {};
    const std::string content = ReadFileBytes(file);
    const Lines lines = ParseProfileLines(content);
    const std::size_t header = findSection(lines, wantedSection);
    if (header == lines.size())
        return {};
    const std::size_t end = sectionEnd(lines, header);
    const std::size_t entry = findEntry(lines, header, end, wantedKey);
    if (entry == end)
        return {};
    return DecodeStateText(fitBuffer(BytesToText(withoutQuotes(lines[entry].value))));
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    const std::string sectionName = EncodeStateText(BytesToText(section)),
                      keyName = EncodeStateText(BytesToText(key)), text = EncodeStateText(BytesToText(value));
    if (!storable(sectionName, keyName, text))
        return false;
    std::string content;
    if (ReadFileBytesInto(file, content) == FileRead::Failed)
        return false;

    const std::string_view lineEnd = ProfileLineEnd(content);
    const Lines lines = ParseProfileLines(content);
    std::string updated;
    const std::size_t header = findSection(lines, sectionName);
    if (header == lines.size()) {
        std::string insert(lineBreakBefore(content, content.size(), lineEnd));
        insert.append("[").append(sectionName).append("]").append(lineEnd);
        insert.append(keyName).append("=").append(text).append(lineEnd);
        updated = spliced(content, content.size(), content.size(), insert);
    } else {
        const std::size_t end = sectionEnd(lines, header);
        const std::size_t entry = findEntry(lines, header, end, keyName);
        if (entry != end) {
            // The key keeps the spelling the file already has.
            const ProfileLine& line = lines[entry];
            const std::string rewritten = std::string(line.name) + "=" + text;
            updated = spliced(content, line.begin, line.end, rewritten);
        } else {
            std::size_t after = header;
            for (std::size_t i = header + 1; i < end; ++i)
                if (lines[i].kind == Kind::Entry)
                    after = i;
            const ProfileLine& line = lines[after];
            std::string insert(lineBreakBefore(content, line.next, lineEnd));
            insert.append(keyName).append("=").append(text).append(lineEnd);
            updated = spliced(content, line.next, line.next, insert);
        }
    }
    if (updated == content)
        return true;
    return WriteFileAtomic(file, updated);
}

} // namespace tav

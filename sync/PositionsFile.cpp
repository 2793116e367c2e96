/*
 * Turns one machine's place records into tab-separated text and back. Writing is plain assembly,
 * with free text escaped so that a tab or line break in a title cannot split a record. Reading is
 * strict: a bad header or machine line rejects the whole text, while a bad record line is dropped
 * alone and the rest is kept. The functions share no state, so they can be called in any order.
 */
#include "sync/PositionsFile.h"

#include "host/text/TabFields.h"
#include "host/text/Unicode.h"

#include <charconv>

namespace tav {

namespace {

constexpr std::string_view kHeader = "tavrelo-positions";
// Counted in bytes of the escaped text, so a tab takes two of them.
constexpr std::size_t kMaxField = 1024;
constexpr std::size_t kMaxRecords = 100000;

} // namespace

std::string EscapeField(std::string_view text) {
    return EscapedTabField(text);
}

std::optional<std::string> UnescapeField(std::string_view text) {
    if (text.size() > kMaxField)
        return std::nullopt;
    return UnescapedTabField(text);
}

namespace {

// Empty fields are kept, so a field's index stays fixed: "a<TAB><TAB>b" gives three fields and an
// empty line gives one. The views point into the line's own bytes, which must outlive them.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t tab = line.find('\t', from);
        out.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos)
            return out;
        from = tab + 1;
    }
}

// Checks the form only, since percentages are kept and compared as text: "26.9737" and "5." pass,
// while ".5", "-1" and "1.2.3" fail.
bool isPercent(std::string_view text) {
    if (text.empty() || text.size() > 24)
        return false;
    int dots = 0;
    for (const char c : text) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots <= 1 && text.front() != '.';
}

std::optional<PositionRecord> parseRecord(std::string_view line) {
    if (!IsWellFormedUtf8(line))
        return std::nullopt;
    const std::vector<std::string_view> f = fields(line);
    // The count is tested first, so the indexes up to 5 used below exist.
    if (f.size() < 6 || !IsBookKey(f[0]) || f[2].size() != 1 || (f[2][0] != 'A' && f[2][0] != 'M') ||
        !isPercent(f[3]))
        return std::nullopt;
    PositionRecord r;
    r.key = std::string(f[0]);
    const std::string_view stamp = f[1];
    // The number must end exactly where the field does, so "12x" fails. Sixteen characters cannot
    // overflow 64 bits.
    if (stamp.empty() || stamp.size() > 16 ||
        std::from_chars(stamp.data(), stamp.data() + stamp.size(), r.stamp).ptr !=
            stamp.data() + stamp.size() ||
        r.stamp < 0)
        return std::nullopt;
    r.kind = f[2][0];
    r.percent = std::string(f[3]);
    const auto title = UnescapeField(f[4]);
    const auto anchor = UnescapeField(f[5]);
    if (!title || !anchor)
        return std::nullopt;
    r.title = *title;
    r.anchor = *anchor;
    return r;
}

} // namespace

std::string MakeBookKey(const std::string& md5Hex, std::uint64_t size) {
    return md5Hex + ":" + std::to_string(size);
}

bool IsBookKey(std::string_view key) {
    // At least one size digit and at most 20, the most a 64-bit size needs. The length test also
    // makes key[32] valid.
    if (key.size() < 34 || key.size() > 32 + 1 + 20 || key[32] != ':')
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        // Index 32, the colon tested above, passes both halves. Upper-case hex fails, because keys
        // are compared as text.
        if (i < 32 ? !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) : i > 32 && (c < '0' || c > '9'))
            return false;
    }
    return true;
}

std::string FormatPositionsFile(const PositionsFile& file) {
    std::string out = std::string(kHeader) + "\t1\n";
    out += "machine\t" + EscapeField(file.machine) + "\t" + EscapeField(file.name) + "\n";
    for (const PositionRecord& r : file.records) {
        out += r.key + "\t" + std::to_string(r.stamp) + "\t" + std::string(1, r.kind) + "\t" + r.percent +
               "\t" + EscapeField(r.title) + "\t" + EscapeField(r.anchor) + "\n";
    }
    return out;
}

std::optional<PositionsFile> ParsePositionsFile(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    // A final LF adds no empty line, as the loop ends once it reaches the size.
    while (from < bytes.size()) {
        const std::size_t end = bytes.find('\n', from);
        std::string_view line =
            bytes.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        from = end + 1;
    }
    if (lines.size() < 2)
        return std::nullopt;
    const std::vector<std::string_view> head = fields(lines[0]);
    const std::vector<std::string_view> who = fields(lines[1]);
    // Just the first character of the version is looked at, so "1" and "12" pass and "0" fails.
    if (head.size() < 2 || head[0] != kHeader || head[1].empty() || head[1][0] < '1' || head[1][0] > '9' ||
        who.size() < 3 || who[0] != "machine" || !IsWellFormedUtf8(lines[1]))
        return std::nullopt;
    PositionsFile file;
    const auto machine = UnescapeField(who[1]);
    const auto name = UnescapeField(who[2]);
    if (!machine || !name || machine->empty())
        return std::nullopt;
    file.machine = *machine;
    file.name = *name;
    // The limit counts records accepted, not lines read; what follows it is left unread.
    for (std::size_t i = 2; i < lines.size() && file.records.size() < kMaxRecords; ++i)
        if (auto record = parseRecord(lines[i]))
            file.records.push_back(std::move(*record));
    return file;
}

} // namespace tav

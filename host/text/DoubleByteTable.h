#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav::detail {

// A stateless double-byte encoding (GBK, Big5) as a table of what iconv gives
// for each unit: a byte below 0x81 or 0xFF taken alone, a lead byte 0x81..0xFE
// with the byte after it. iconv turns every such unit into exactly one UTF-16
// unit (U+FFFD where it refuses), so decoding through the table gives what
// iconv gives, without a call per character. A pair the charset refuses takes
// fallback's character when fallback is given and has one.
struct DoubleByteTable {
    bool complete = false;       // false when iconv lacks the charset: callers use iconv itself
    char16_t single[256] = {};   // a byte taken alone
    std::vector<char16_t> pairs; // (lead - 0x81) * 256 + trail

    explicit DoubleByteTable(const char* charset, const char* fallback = nullptr);

    char16_t pair(unsigned lead, unsigned trail) const { return pairs[(lead - 0x81) * 256 + trail]; }
};

// bytes decoded by charset to UTF-16: U+FFFD for a refused unit (a lead byte
// with the byte after it, or a byte alone).
std::u16string IconvToUtf16(std::string_view bytes, const char* charset);

} // namespace tav::detail

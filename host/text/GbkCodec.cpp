#include "GbkCodec.h"

#include "DoubleByteTable.h"
#include "IconvConverter.h"
#include "Unicode.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace tav {
namespace {

using detail::Converter;
using detail::DoubleByteTable;

// A GBK lead byte takes its trail byte with it; anything else goes alone.
std::size_t gbkLength(std::string_view s) {
    auto b = static_cast<unsigned char>(s[0]);
    return b >= 0x81 && b <= 0xFE && s.size() >= 2 ? 2 : 1;
}

constexpr std::string_view kUtf16Replacement{"\xFD\xFF", 2}; // U+FFFD little-endian

std::size_t utf8Length(std::string_view s) {
    return Utf8CharLength(s, 0);
}

} // namespace

std::string Utf8ToGbkText(std::string_view utf8) {
    thread_local Converter c("CP936", "UTF-8");
    return c.run<std::string>(utf8, "?", 1, utf8Length);
}

std::string Utf8ToGb18030(std::string_view utf8) {
    thread_local Converter gbk("CP936", "UTF-8");
    thread_local Converter gb18030("GB18030", "UTF-8");
    // GBK first, so that what it holds keeps its GBK bytes (the two differ on
    // a few characters); GB18030 for each character GBK lacks.
    return gbk.run<std::string>(utf8, 1, [](std::string_view rest, std::string& out) {
        const std::size_t length = utf8Length(rest);
        const std::string character = gb18030.run<std::string>(rest.substr(0, length), "?", 1, utf8Length);
        out.append(character.empty() ? "?" : character);
        return length;
    });
}

namespace {

std::u16string IconvGbkToUtf16(std::string_view gbk) {
    thread_local Converter c("UTF-16LE", "CP936");
    return c.run<std::u16string>(gbk, kUtf16Replacement, 2, gbkLength);
}

// Whole books go through GbkToUtf16, and iconv takes a call per character:
// the two-byte part decodes through a table of what iconv gives.
const DoubleByteTable& gbkTable() {
    static const DoubleByteTable table("CP936");
    return table;
}

bool isDigit(unsigned char b) {
    return b >= 0x30 && b <= 0x39;
}

// Whether a four-byte GB18030 sequence starts at in[i].
inline bool isFourByte(const unsigned char* in, std::size_t i, std::size_t n) {
    return i + 3 < n && isDigit(in[i + 1]) && in[i + 2] >= 0x81 && in[i + 2] <= 0xFE && isDigit(in[i + 3]);
}

// The character of a four-byte sequence: those of the planes beyond the
// first are counted out from 90 30 81 30; those of the first plane (Hangul,
// "½", half-width katakana) come from iconv. U+FFFD for an unassigned one.
char32_t fourByteCharacter(const unsigned char* in) {
    const unsigned linear =
        (((in[0] - 0x81u) * 10 + (in[1] - 0x30u)) * 126 + (in[2] - 0x81u)) * 10 + (in[3] - 0x30u);
    constexpr unsigned kPlane1 = ((0x90u - 0x81u) * 10) * 126 * 10; // 90 30 81 30
    if (linear >= kPlane1) {
        const unsigned cp = 0x10000 + (linear - kPlane1);
        return cp <= 0x10FFFF ? cp : 0xFFFD;
    }
    thread_local Converter c("UTF-16LE", "GB18030");
    const std::u16string unit =
        c.run<std::u16string>(std::string_view(reinterpret_cast<const char*>(in), 4), kUtf16Replacement, 2,
                              [](std::string_view) { return 4; });
    return unit.size() == 1 ? unit[0] : 0xFFFD;
}

// Decodes gbk through the table, handing each character's UTF-16 units to put.
template <typename Put> void decodeGbk(std::string_view gbk, const DoubleByteTable& table, Put put) {
    const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
    const std::size_t n = gbk.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned b = in[i];
        if (b < 0x81 || b > 0xFE || i + 1 >= n) {
            put(table.single[b]);
            ++i;
        } else if (!isDigit(in[i + 1]) || !isFourByte(in, i, n)) {
            put(table.pairs[(b - 0x81) * 256 + in[i + 1]]);
            i += 2;
        } else {
            const char32_t cp = fourByteCharacter(in + i);
            if (cp >= 0x10000) {
                put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            } else {
                put(static_cast<char16_t>(cp));
            }
            i += 4;
        }
    }
}

} // namespace

std::size_t GbkToUtf16Length(std::string_view gbk) {
    const DoubleByteTable& table = gbkTable();
    if (!table.complete)
        return IconvGbkToUtf16(gbk).size();
    // Every unit is a byte alone or a lead byte with the byte after it, but
    // for the rare four-byte sequences.
    const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
    const std::size_t n = gbk.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < n; ++units) {
        if (in[i] < 0x81 || in[i] > 0xFE || i + 1 >= n) {
            ++i;
        } else if (!isDigit(in[i + 1]) || !isFourByte(in, i, n)) {
            i += 2;
        } else {
            units += fourByteCharacter(in + i) >= 0x10000 ? 1 : 0;
            i += 4;
        }
    }
    return units;
}

std::size_t GbkToUtf16Into(std::string_view gbk, char16_t* out) {
    const DoubleByteTable& table = gbkTable();
    if (!table.complete) {
        const std::u16string text = IconvGbkToUtf16(gbk);
        std::copy(text.begin(), text.end(), out);
        return text.size();
    }
    char16_t* const start = out;
    decodeGbk(gbk, table, [&out](char16_t unit) { *out++ = unit; });
    return static_cast<std::size_t>(out - start);
}

std::u16string GbkToUtf16(std::string_view gbk) {
    std::u16string out(GbkToUtf16Length(gbk), u'\0');
    out.resize(GbkToUtf16Into(gbk, out.data()));
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    return Utf16ToUtf8(GbkToUtf16(gbk));
}

} // namespace tav

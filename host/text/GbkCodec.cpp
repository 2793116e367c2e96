#include "GbkCodec.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace tav {
namespace {

// One iconv conversion descriptor per direction and thread; opening one costs
// more than converting a short text.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; at a byte that cannot be converted, appends replacement and
    // skips skipLength(rest) bytes of the input.
    template <typename Out, typename SkipLength>
    Out run(std::string_view in, std::string_view replacement, std::size_t outUnit, SkipLength skipLength) {
        Out out;
        if (m_cd == reinterpret_cast<iconv_t>(-1) || in.empty())
            return out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string buffer(in.size() * 4 + 16, '\0');
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::string bytes;
        while (srcLeft > 0) {
            char* dst = buffer.data();
            std::size_t dstLeft = buffer.size();
            std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            bytes.append(buffer.data(), buffer.size() - dstLeft);
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ (unconvertible or invalid) or EINVAL (cut short at the end).
            std::size_t skip =
                std::min(srcLeft, std::max<std::size_t>(1, skipLength(std::string_view(src, srcLeft))));
            bytes.append(replacement);
            src += skip;
            srcLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(bytes.size() / outUnit);
        std::copy_n(bytes.data(), out.size() * outUnit, reinterpret_cast<char*>(out.data()));
        return out;
    }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 character at the start of s when it is well formed;
// otherwise the length of its well-formed beginning (at least 1), so that a
// character cut short, at the end of the text or before the next character,
// counts as one bad character.
std::size_t utf8Length(std::string_view s) {
    auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
    // The second byte of some lead bytes has a narrower range, which rules out
    // overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (b == 0xE0)
        low = 0xA0;
    else if (b == 0xED)
        high = 0x9F;
    else if (b == 0xF0)
        low = 0x90;
    else if (b == 0xF4)
        high = 0x8F;
    std::size_t i = 1;
    for (; i < n && i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (i == 1 ? c < low || c > high : (c & 0xC0) != 0x80)
            break;
    }
    return i;
}

// A GBK lead byte takes its trail byte with it; anything else goes alone.
std::size_t gbkLength(std::string_view s) {
    auto b = static_cast<unsigned char>(s[0]);
    return b >= 0x81 && b <= 0xFE && s.size() >= 2 ? 2 : 1;
}

// A high surrogate takes the low surrogate after it; a lone one goes alone.
std::size_t utf16Length(std::string_view s) {
    if (s.size() >= 4) {
        auto first = static_cast<unsigned char>(s[1]);
        auto second = static_cast<unsigned char>(s[3]);
        if (first >= 0xD8 && first <= 0xDB && second >= 0xDC && second <= 0xDF)
            return 4;
    }
    return 2;
}

constexpr std::string_view kUtf16Replacement{"\xFD\xFF", 2}; // U+FFFD little-endian
constexpr std::string_view kUtf8Replacement{"\xEF\xBF\xBD"};

} // namespace

std::string Utf8ToGbkText(std::string_view utf8) {
    thread_local Converter c("CP936", "UTF-8");
    return c.run<std::string>(utf8, "?", 1, utf8Length);
}

std::string GbkToUtf8(std::string_view gbk) {
    thread_local Converter c("UTF-8", "CP936");
    return c.run<std::string>(gbk, kUtf8Replacement, 1, gbkLength);
}

namespace {

std::u16string IconvGbkToUtf16(std::string_view gbk) {
    thread_local Converter c("UTF-16LE", "CP936");
    return c.run<std::u16string>(gbk, kUtf16Replacement, 2, gbkLength);
}

// Whole books go through GbkToUtf16, and iconv takes a call per character. GBK
// has no state, and iconv turns every unit (a byte below 0x81 or 0xFF, a lead
// byte with the byte after it, a lead byte ending the text) into exactly one
// UTF-16 unit, so a table of what iconv gives for each unit decodes the same.
struct GbkTable {
    bool complete = false;
    char16_t single[256] = {};   // a byte taken alone
    std::vector<char16_t> pairs; // (lead - 0x81) * 256 + trail

    GbkTable() {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const std::u16string one = IconvGbkToUtf16(std::string_view(&byte, 1));
            if (one.size() != 1)
                return;
            single[b] = one[0];
        }
        pairs.reserve(126 * 256);
        std::string row(512, '\0');
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0; trail < 256; ++trail) {
                row[2 * trail] = static_cast<char>(lead);
                row[2 * trail + 1] = static_cast<char>(trail);
            }
            const std::u16string units = IconvGbkToUtf16(row);
            if (units.size() != 256)
                return;
            pairs.insert(pairs.end(), units.begin(), units.end());
        }
        complete = true;
    }
};

const GbkTable& gbkTable() {
    static const GbkTable table;
    return table;
}

} // namespace

std::size_t GbkToUtf16Length(std::string_view gbk) {
    if (!gbkTable().complete)
        return IconvGbkToUtf16(gbk).size();
    // Every unit is a byte alone or a lead byte with the byte after it.
    const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
    const std::size_t n = gbk.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < n; ++units)
        i += in[i] >= 0x81 && in[i] <= 0xFE && i + 1 < n ? 2 : 1;
    return units;
}

std::size_t GbkToUtf16Into(std::string_view gbk, char16_t* out) {
    const GbkTable& table = gbkTable();
    if (!table.complete) {
        const std::u16string text = IconvGbkToUtf16(gbk);
        std::copy(text.begin(), text.end(), out);
        return text.size();
    }
    const auto* in = reinterpret_cast<const unsigned char*>(gbk.data());
    const std::size_t n = gbk.size();
    char16_t* const start = out;
    for (std::size_t i = 0; i < n;) {
        const unsigned b = in[i];
        if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
            *out++ = table.pairs[(b - 0x81) * 256 + in[i + 1]];
            i += 2;
        } else {
            *out++ = table.single[b];
            ++i;
        }
    }
    return static_cast<std::size_t>(out - start);
}

std::u16string GbkToUtf16(std::string_view gbk) {
    if (!gbkTable().complete)
        return IconvGbkToUtf16(gbk);
    // Decode into a buffer kept for the thread, then copy out exactly what the
    // text needs. Every unit takes at least one byte, so the buffer needs a
    // unit per byte; it is kept for texts up to a book chunk (1 MiB).
    constexpr std::size_t kKeptBuffer = 1u << 20;
    thread_local std::vector<char16_t> kept;
    std::vector<char16_t> own;
    std::vector<char16_t>& buffer = gbk.size() <= kKeptBuffer ? kept : own;
    if (buffer.size() < gbk.size())
        buffer.resize(gbk.size());
    return std::u16string(buffer.data(), GbkToUtf16Into(gbk, buffer.data()));
}

std::string Utf16ToGbk(std::u16string_view utf16) {
    thread_local Converter c("CP936", "UTF-16LE");
    std::string_view bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    return c.run<std::string>(bytes, "?", 1, utf16Length);
}

} // namespace tav

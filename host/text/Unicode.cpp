/*
 * Converts between UTF-8, UTF-16 and code points, replacing what cannot be read with U+FFFD
 * instead of failing. The readers of UTF-8 share one checked decoder, so they agree on where each
 * character, good or bad, ends; ASCII, and in the UTF-16 conversion most three-byte characters,
 * take shorter paths that must give the same result. The writers of UTF-8 pair surrogates
 * themselves and pass each code point to AppendUtf8. Nothing is kept between calls: a caller
 * feeding UTF-16 in pieces carries the unused bytes over itself.
 */
#include "Unicode.h"

namespace tav {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The character at the start of s (not empty): its code point and length, or
// U+FFFD and the length of its well-formed beginning (at least 1), so that a
// character cut short counts as one bad character.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

// Reads no byte at or past size, and the length returned never covers the byte that broke the
// sequence. E4 BD 41 gives U+FFFD with length 2, and the 41 is then decoded as "A".
inline Decoded decodeUtf8(const unsigned char* s, std::size_t size) {
    const unsigned b = s[0];
    if (b < 0x80)
        return {b, 1};
    std::size_t n;
    char32_t cp;
    // C0 and C1 could only begin overlong forms, so they fall through to the one-byte error along
    // with stray continuation bytes and F5 to FF.
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, cp = b & 0x07;
    else
        return {kReplacement, 1};
    // The second byte of some lead bytes has a narrower range, which rules out
    // overlong forms, surrogates and code points past U+10FFFF.
    unsigned low = 0x80, high = 0xBF;
    if (b == 0xE0)
        low = 0xA0;
    else if (b == 0xED)
        high = 0x9F;
    else if (b == 0xF0)
        low = 0x90;
    else if (b == 0xF4)
        high = 0x8F;
    for (std::size_t i = 1; i < n; ++i) {
        if (i >= size)
            return {kReplacement, i};
        const unsigned c = s[i];
        if (i == 1 ? c < low || c > high : (c & 0xC0) != 0x80)
            return {kReplacement, i};
        // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, n};
}

// The common case of Chinese text, decoded without the general checks: a
// three-byte character whose lead byte allows any continuation bytes.
inline bool isPlainThreeByte(const unsigned char* s, std::size_t left) {
    const unsigned b = s[0];
    // E0 and ED are left to decodeUtf8 because they narrow the second byte's range. The length
    // test comes first so that s[1] and s[2] can be read.
    return left >= 3 && b >= 0xE1 && b <= 0xEF && b != 0xED && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80;
}

} // namespace

// Must take the same steps as Utf8ToUtf16Into: the caller sizes its buffer by this count, and the
// decoding does no bounds check on out.
std::size_t Utf8ToUtf16Length(std::string_view utf8) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < n;) {
        if (in[i] < 0x80) {
            ++i, ++units;
            continue;
        }
        if (isPlainThreeByte(in + i, n - i)) {
            i += 3, ++units;
            continue;
        }
        const Decoded d = decodeUtf8(in + i, n - i);
        units += d.codePoint >= 0x10000 ? 2 : 1;
        i += d.length;
    }
    return units;
}

std::size_t Utf8ToUtf16Into(std::string_view utf8, char16_t* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    char16_t* const start = out;
    for (std::size_t i = 0; i < n;) {
        if (in[i] < 0x80) {
            *out++ = in[i++];
            continue;
        }
        if (isPlainThreeByte(in + i, n - i)) {
            *out++ = static_cast<char16_t>(((in[i] & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) |
                                           (in[i + 2] & 0x3F));
            i += 3;
            continue;
        }
        const Decoded d = decodeUtf8(in + i, n - i);
        // Above U+FFFF a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving D83D
        // and DE00.
        if (d.codePoint >= 0x10000) {
            *out++ = static_cast<char16_t>(0xD800 + ((d.codePoint - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((d.codePoint - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(d.codePoint);
        }
        i += d.length;
    }
    return static_cast<std::size_t>(out - start);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out(Utf8ToUtf16Length(utf8), u'\0');
    Utf8ToUtf16Into(utf8, out.data());
    return out;
}

std::size_t AppendUtf16BytesAsUtf8(std::string_view bytes, bool bigEndian, bool atEnd, std::string& out) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t k) -> char32_t {
        // Put together from single bytes, so neither the alignment of the data nor the machine's
        // byte order matters.
        return bigEndian ? (in[2 * k] << 8) | in[2 * k + 1] : (in[2 * k + 1] << 8) | in[2 * k];
    };
    // A unit needs at most three bytes; a surrogate pair makes four from two units.
    out.reserve(out.size() + units * 3);
    std::size_t k = 0;
    for (; k < units; ++k) {
        char32_t cp = unit(k);
        if (cp < 0x80) {
            if (cp != 0)
                out += static_cast<char>(cp);
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // Stopping before k moves on leaves the high half out of the count returned, so the
            // caller can pass it again with what follows.
            if (k + 1 >= units && !atEnd)
                break; // the low half is in the next piece
            const char32_t low = k + 1 < units ? unit(k + 1) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++k;
            } else {
                // k stays on the lone half, so the unit after it is still decoded on its own.
                cp = kReplacement;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    // Five bytes hold two units: used is 4, and the fifth byte is left for the next call, or with
    // atEnd becomes U+FFFD and 5 is returned.
    std::size_t used = 2 * k;
    if (atEnd && used < bytes.size()) {
        if (k == units) // an odd last byte
            AppendUtf8(out, kReplacement);
        used = bytes.size();
    }
    return used;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded d = decodeUtf8(in + i, utf8.size() - i);
        out += d.codePoint;
        i += d.length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // The whole pair is tested first, so any surrogate reaching the next branch is a lone one.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// pos must lie inside text, as its byte is read before any length check.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    if (in[0] < 0x80)
        return 1;
    return decodeUtf8(in, text.size() - pos).length;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        if (in[i] < 0x80) {
            ++i;
            continue;
        }
        const Decoded d = decodeUtf8(in + i, bytes.size() - i);
        // U+FFFD may also stand in the text itself, as EF BF BD. Length alone cannot tell the two
        // apart: F0 9F 98 cut short at the end also gives U+FFFD with length 3, so the bytes are
        // compared.
        if (d.codePoint == kReplacement && !(d.length == 3 && bytes.substr(i, 3) == "\xEF\xBF\xBD"))
            return false;
        i += d.length;
    }
    return true;
}

// The lead byte's high bits tell the length and each later byte carries six bits: U+4E2D becomes
// E4 B8 AD.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace tav

/*
 * Decodes text in a given encoding to UTF-16 or UTF-8. GBK and UTF-8 are passed on to their own
 * codecs, while Big5 and UTF-16 are handled here. UTF-16 output takes two steps:
 * DecodedUtf16Length tells the caller how many units to provide, then DecodeToUtf16Into fills them
 * without checking the size. Both steps must therefore split the same bytes into units in the same
 * way.
 */
#include "TextEncoding.h"

#include "DoubleByteTable.h"
#include "GbkCodec.h"
#include "Unicode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tav {
namespace {

// Big5 is rare next to GBK, but a book is decoded whole: a table, as for GBK.
const detail::DoubleByteTable& big5Table() {
    // Built on the first Big5 text and shared from then on; pairs that CP950 refuses are looked up
    // in BIG5-HKSCS.
    static const detail::DoubleByteTable table("CP950", "BIG5-HKSCS");
    return table;
}

std::size_t big5Length(std::string_view bytes) {
    // The same fallback as in big5Into, so count and output agree; here the whole text is decoded
    // just to be counted.
    if (!big5Table().complete)
        return detail::IconvToUtf16(bytes, "CP950").size();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t units = 0;
    // Each step is one unit, even for a refused pair: A4 A4 41 counts 2, and a lead byte at the
    // very end counts alone.
    for (std::size_t i = 0; i < bytes.size(); ++units)
        i += in[i] >= 0x81 && in[i] <= 0xFE && i + 1 < bytes.size() ? 2 : 1;
    return units;
}

std::size_t big5Into(std::string_view bytes, char16_t* out) {
    const detail::DoubleByteTable& table = big5Table();
    if (!table.complete) {
        const std::u16string text = detail::IconvToUtf16(bytes, "CP950");
        std::copy(text.begin(), text.end(), out);
        return text.size();
    }
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    char16_t* const start = out;
    for (std::size_t i = 0; i < n;) {
        const unsigned b = in[i];
        // The split must match big5Length exactly, or the writes run past the storage sized by it.
        if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
            *out++ = table.pair(b, in[i + 1]);
            i += 2;
        } else {
            *out++ = table.single[b];
            ++i;
        }
    }
    return static_cast<std::size_t>(out - start);
}

// out must hold (bytes.size() + 1) / 2 units.
std::size_t utf16Into(std::string_view bytes, bool bigEndian, char16_t* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    if (units == 0) {
        // Nothing to copy (out may be null for an empty text).
    } else if (!bigEndian && std::endian::native == std::endian::little) {
        // Copied as bytes because the input need not be aligned for char16_t.
        std::memcpy(out, in, 2 * units); // the units as they are
    } else {
        // Assembles units by value, whatever the machine's byte order: big-endian 4E 2D gives
        // 0x4E2D.
        for (std::size_t k = 0; k < units; ++k)
            out[k] = static_cast<char16_t>(bigEndian ? (in[2 * k] << 8) | in[2 * k + 1]
                                                     : (in[2 * k + 1] << 8) | in[2 * k]);
    }
    // A surrogate without its other half is a bad character.
    for (std::size_t k = 0; k < units; ++k) {
        if ((out[k] & 0xF800) != 0xD800)
            continue;
        // A valid pair is stepped over whole, so its low half is not judged alone. In D83D 0041
        // only the first unit is replaced, and 0041 is kept.
        if (out[k] <= 0xDBFF && k + 1 < units && (out[k + 1] & 0xFC00) == 0xDC00)
            ++k;
        else
            out[k] = u'\uFFFD';
    }
    // An odd byte at the end is half a unit and becomes one bad character: three bytes give two
    // units.
    if (bytes.size() % 2)
        out[units] = u'\uFFFD';
    return units + bytes.size() % 2;
}

} // namespace

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Gbk:
        return "GBK";
    case TextEncoding::Big5:
        return "Big5";
    case TextEncoding::Utf16Le:
        return "UTF-16LE";
    case TextEncoding::Utf16Be:
        return "UTF-16BE";
    case TextEncoding::Utf8:
        break;
    }
    return "UTF-8";
}

std::size_t DecodedUtf16Length(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Gbk:
        return GbkToUtf16Length(bytes);
    case TextEncoding::Big5:
        return big5Length(bytes);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        // Rounds up for the odd last byte, matching the count utf16Into returns.
        return (bytes.size() + 1) / 2;
    case TextEncoding::Utf8:
        break;
    }
    return Utf8ToUtf16Length(bytes);
}

std::size_t DecodeToUtf16Into(std::string_view bytes, TextEncoding encoding, char16_t* out) {
    switch (encoding) {
    case TextEncoding::Gbk:
        return GbkToUtf16Into(bytes, out);
    case TextEncoding::Big5:
        return big5Into(bytes, out);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return utf16Into(bytes, encoding == TextEncoding::Utf16Be, out);
    case TextEncoding::Utf8:
        break;
    }
    return Utf8ToUtf16Into(bytes, out);
}

std::string DecodeToUtf8(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Gbk:
        return GbkToUtf8(bytes);
    case TextEncoding::Big5: {
        std::u16string units(big5Length(bytes), u'\0');
        // Trims to the count actually written before converting to UTF-8.
        units.resize(big5Into(bytes, units.data()));
        return Utf16ToUtf8(units);
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        std::string out;
        AppendUtf16BytesAsUtf8(bytes, encoding == TextEncoding::Utf16Be, true, out);
        return out;
    }
    case TextEncoding::Utf8:
        break;
    }
    // Returned unchanged, so malformed UTF-8 passes through as it is.
    return std::string(bytes);
}

} // namespace tav

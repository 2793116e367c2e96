/*
 * Converts state-file bytes to UTF-8 and back through one pair of lookup tables, built on first
 * use from the system's converters. The tables are exact inverses for two-byte codes, so a pair
 * that is not its character's chosen spelling has no entry. Four-byte codes are computed or asked
 * of iconv, and reading accepts one only if encodeChar gives the same bytes again. Whatever fails
 * these tests becomes an escape, one byte at a time, which nextChar recognises on the way back.
 */
#include "StateText.h"

#include "DoubleByteTable.h"
#include "IconvConverter.h"
#include "Unicode.h"

#include <unordered_map>
#include <vector>

namespace tav {
namespace {

using detail::Converter;

// Lies above U+10FFFF and above nextChar's escape values (0x80000000 to 0x800000FF), so it
// collides with neither.
constexpr char32_t kNone = 0xFFFFFFFF;

// lead must be at least 0x81, or the subtraction wraps. D6 D0 gives 85 * 256 + 208 = 21968; the
// highest index, for FE FE, is 32254, which leaves values from 0x10000 up free to mark single
// bytes in Tables::spelling.
unsigned pairIndex(unsigned lead, unsigned trail) {
    return (lead - 0x81) * 256 + trail;
}

// The digits 0x30..0x39 fall outside this range, so the second byte of a four-byte code is never
// taken for a trail byte.
bool isTrail(unsigned b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// GB18030's four-byte codes counted from 81 30 81 30.
unsigned fourByteIndex(const unsigned char* in) {
    // A mixed-radix number whose last three places count 10, 126 and 10 values: 84 31 A5 30 gives
    // ((3 * 10 + 1) * 126 + 36) * 10 = 39420. The caller must have checked the byte ranges.
    return (((in[0] - 0x81u) * 10 + (in[1] - 0x30u)) * 126 + (in[2] - 0x81u)) * 10 + (in[3] - 0x30u);
}

// Inverse of fourByteIndex, peeling places off from the last byte: 189000 leaves 0, then 18900 %
// 126 = 0, then 150 % 10 = 0, then 15, which is 90 30 81 30.
std::string fourByteCode(unsigned index) {
    std::string out(4, '\0');
    out[3] = static_cast<char>(0x30 + index % 10);
    index /= 10;
    out[2] = static_cast<char>(0x81 + index % 126);
    index /= 126;
    out[1] = static_cast<char>(0x30 + index % 10);
    out[0] = static_cast<char>(0x81 + index / 10);
    return out;
}

constexpr unsigned kFirstPlane1 = 10 * 126 * 10 * (0x90 - 0x81); // 90 30 81 30: U+10000
// 84 31 A5 30, just past U+FFFF's code: unassigned to the planes' start.
constexpr unsigned kFirstUnmapped = (((0x84 - 0x81) * 10 + 1) * 126 + (0xA5 - 0x81)) * 10;

// The system's GB18030 for one character: its bytes, or "" when it has none.
std::string systemGb18030(char32_t c) {
    thread_local Converter converter("GB18030", "UTF-32LE");
    const char units[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                           static_cast<char>((c >> 16) & 0xFF), 0};
    bool failed = false;
    // A failure is flagged instead of replaced, so a substitute can never pass for a real code. A
    // converter that did not open also yields "".
    std::string out =
        converter.run<std::string>(std::string_view(units, 4), 1, [&](std::string_view, std::string&) {
            failed = true;
            return std::size_t{4};
        });
    return failed ? std::string() : out;
}

// The system's GB18030 decoding of 2 or 4 bytes: the character, or kNone.
char32_t systemGb18030Char(std::string_view bytes) {
    thread_local Converter converter("UTF-32LE", "GB18030");
    bool failed = false;
    const std::string units = converter.run<std::string>(bytes, 1, [&](std::string_view rest, std::string&) {
        failed = true;
        return rest.size();
    });
    // Exactly one UTF-32 unit is accepted; bytes that decode to nothing or to several characters
    // count as having none.
    if (failed || units.size() != 4)
        return kNone;
    return static_cast<unsigned char>(units[0]) | static_cast<unsigned char>(units[1]) << 8 |
           static_cast<unsigned char>(units[2]) << 16;
}

// What the codec knows of the two-byte codes, built once from the system's
// converters: each pair's character (GBK's, else GB18030's), and each
// character's one pair.
struct Tables {
    std::vector<char32_t> pairs;                     // by pairIndex; kNone for none
    std::unordered_map<char32_t, unsigned> spelling; // character -> pairIndex, or 0x10000 + byte
    bool complete = false;

    // The order of the passes sets the priority: single bytes, then GBK pairs, then GB18030 pairs.
    // emplace never overwrites, so the first code to claim a character stays its spelling.
    Tables() {
        const detail::DoubleByteTable gbk("CP936");
        // pairs stays empty here, so readers must test complete before indexing it.
        if (!gbk.complete)
            return;
        pairs.assign(126 * 256, kNone);
        for (unsigned b = 0x80; b < 0x100; ++b)
            if (gbk.single[b] != u'\uFFFD')
                spelling.emplace(gbk.single[b], 0x10000 + b);
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (!isTrail(trail))
                    continue;
                const unsigned index = pairIndex(lead, trail);
                const char32_t unit = gbk.pair(lead, trail);
                // A second pair for an already spelled character stays kNone; reading it as that
                // character would write back different bytes.
                if (unit != u'\uFFFD' && spelling.emplace(unit, index).second)
                    pairs[index] = unit;
            }
        }
        // GB18030's two-byte codes GBK lacks, for characters GBK lacks.
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                const unsigned index = pairIndex(lead, trail);
                // The test of gbk.pair keeps out GBK's duplicate pairs, which are also kNone in
                // pairs but must not be given a GB18030 character.
                if (!isTrail(trail) || pairs[index] != kNone || gbk.pair(lead, trail) != u'\uFFFD')
                    continue;
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const char32_t c = systemGb18030Char(std::string_view(bytes, 2));
                if (c != kNone && c != 0xFFFD && spelling.emplace(c, index).second)
                    pairs[index] = c;
            }
        }
        complete = true;
    }
};

const Tables& tables() {
    // Initialised once even when threads race to the first call, and read-only afterwards, so
    // threads can share it.
    static const Tables t;
    return t;
}

// The bytes writing gives character c (a scalar value).
std::string encodeChar(char32_t c) {
    if (c < 0x80)
        return std::string(1, static_cast<char>(c));
    const Tables& t = tables();
    if (const auto it = t.spelling.find(c); it != t.spelling.end()) {
        if (it->second >= 0x10000)
            return std::string(1, static_cast<char>(it->second - 0x10000));
        // Undoes pairIndex: 21968 / 256 = 85 gives D6, and 21968 % 256 = 208 gives D0.
        return {static_cast<char>(0x81 + it->second / 256), static_cast<char>(it->second % 256)};
    }
    if (c >= 0x10000)
        return fourByteCode(kFirstPlane1 + (c - 0x10000));
    std::string code = systemGb18030(c);
    // A two-byte answer is not used, since the tables did not accept that pair as this character's
    // spelling and it would not read back as c. The substitute code is computed from c: U+E000
    // would give 39420 + 57344 = 96764, or 88 36 E5 34.
    if (code.size() != 4)
        code = fourByteCode(kFirstUnmapped + c);
    return code;
}

bool isDigit(unsigned char b) {
    return b >= 0x30 && b <= 0x39;
}

// The character the four bytes at in stand for, if writing gives it them.
char32_t fourByteChar(const unsigned char* in) {
    const unsigned index = fourByteIndex(in);
    const std::string_view bytes(reinterpret_cast<const char*>(in), 4);
    char32_t c = kNone;
    // The two computed ranges cannot overlap: the substitute codes end at 39420 + 65535 = 104955,
    // well below kFirstPlane1 at 189000.
    if (index >= kFirstPlane1)
        c = index - kFirstPlane1 + 0x10000 <= 0x10FFFF ? index - kFirstPlane1 + 0x10000 : kNone;
    else if (index >= kFirstUnmapped)
        c = index - kFirstUnmapped < 0x10000 ? index - kFirstUnmapped : kNone;
    else
        c = systemGb18030Char(bytes);
    // Surrogates are refused because they have no valid UTF-8 and some would read as escapes.
    // Encoding again rejects a four-byte code whose character is written otherwise, for instance
    // as a pair.
    if (c == kNone || (c >= 0xD800 && c <= 0xDFFF) || encodeChar(c) != bytes)
        return kNone;
    return c;
}

// Appends to out. In strict mode it stops at the first byte that needs an escape and leaves out
// partly filled.
bool decode(std::string_view bytes, bool strict, std::string& out) {
    const Tables& t = tables();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // Room for pairs that grow from two bytes to three in UTF-8; escapes take three bytes per
    // input byte and may need more.
    out.reserve(out.size() + n + n / 2);
    for (std::size_t i = 0; i < n;) {
        const unsigned b = in[i];
        // NUL is left out on purpose: it matches no later case and ends up as the escape U+DC00.
        if (b >= 0x01 && b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c = kNone;
        std::size_t length = 1;
        if (t.complete && b >= 0x81 && b <= 0xFE && i + 1 < n) {
            if (i + 3 < n && isDigit(in[i + 1]) && in[i + 2] >= 0x81 && in[i + 2] <= 0xFE &&
                isDigit(in[i + 3])) {
                c = fourByteChar(in + i);
                length = 4;
            } else if (isTrail(in[i + 1])) {
                c = t.pairs[pairIndex(b, in[i + 1])];
                length = 2;
            }
        } else if (t.complete && b >= 0x80) {
            const auto it = t.spelling.find(0x20AC); // a byte alone: only GBK's euro sign
            if (it != t.spelling.end() && it->second == 0x10000 + b)
                c = 0x20AC;
        }
        if (c == kNone) {
            if (strict)
                return false;
            // Only one byte is consumed, whatever length says, so the bytes after it get their own
            // chance: FF D6 D0 becomes U+DCFF followed by the character of D6 D0.
            AppendUtf8(out, 0xDC00 + b);
            ++i;
            continue;
        }
        AppendUtf8(out, c);
        i += length;
    }
    return true;
}

// The UTF-8 character at the start of text: its code point and length; for
// an escape the byte it stands for (as 0x80000000 + byte), for a byte that
// starts no well-formed character kNone.
std::pair<char32_t, std::size_t> nextChar(std::string_view text) {
    // text must not be empty, as the first byte is read unchecked.
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const unsigned b = in[0];
    const auto cont = [&](std::size_t k) { return k < n && (in[k] & 0xC0) == 0x80; };
    if (b < 0x80)
        return {b, 1};
    if (b >= 0xC2 && b <= 0xDF && cont(1))
        return {((b & 0x1F) << 6) | (in[1] & 0x3F), 2};
    if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
        const char32_t c = ((b & 0x0F) << 12) | ((in[1] & 0x3F) << 6) | (in[2] & 0x3F);
        // Must come before the surrogate test below, which would reject escapes: ED B3 BF is
        // U+DCFF and yields byte FF.
        if (c >= 0xDC00 && c <= 0xDCFF)
            return {0x80000000 + (c - 0xDC00), 3};
        // Values under 0x800 are overlong forms. Accepting them would change the bytes on writing.
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
            return {c, 3};
        return {kNone, 1};
    }
    if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        const char32_t c =
            ((b & 0x07) << 18) | ((in[1] & 0x3F) << 12) | ((in[2] & 0x3F) << 6) | (in[3] & 0x3F);
        if (c >= 0x10000 && c <= 0x10FFFF)
            return {c, 4};
    }
    return {kNone, 1};
}

} // namespace

std::string DecodeStateText(std::string_view bytes) {
    std::string out;
    decode(bytes, false, out);
    return out;
}

bool DecodeStateTextStrictly(std::string_view bytes, std::string& text) {
    std::string out;
    if (!decode(bytes, true, out))
        return false;
    // Assigned only after full success, which is what leaves the caller's text alone on failure.
    text = std::move(out);
    return true;
}

std::string EncodeStateText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = nextChar(text.substr(i));
        // Tested first because kNone is also above 0x80000000 and would otherwise be written as an
        // escape's byte.
        if (c == kNone)
            out += text[i]; // no UTF-8: the byte as it is
        else if (c >= 0x80000000)
            out += static_cast<char>(c - 0x80000000);
        else if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += encodeChar(c);
        i += length;
    }
    return out;
}

} // namespace tav

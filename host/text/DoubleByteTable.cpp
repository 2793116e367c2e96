/*
 * Decodes double-byte text with iconv, either a given string directly or, ahead of time, each unit
 * into a lookup table. The constructor fills the single bytes first, then one row of pairs per
 * lead byte. It sets complete last, so an early return leaves pairs short and unfit for indexing.
 */
#include "DoubleByteTable.h"

#include "IconvConverter.h"

#include <optional>
#include <string>

namespace tav::detail {
namespace {

constexpr std::string_view kUtf16Replacement{"\xFD\xFF", 2}; // U+FFFD little-endian

// A lead byte takes its trail byte with it; anything else goes alone.
std::size_t unitLength(std::string_view s) {
    auto b = static_cast<unsigned char>(s[0]);
    return b >= 0x81 && b <= 0xFE && s.size() >= 2 ? 2 : 1;
}

} // namespace

std::u16string IconvToUtf16(std::string_view bytes, const char* charset) {
    Converter c("UTF-16LE", charset);
    return c.run<std::u16string>(bytes, kUtf16Replacement, 2, unitLength);
}

DoubleByteTable::DoubleByteTable(const char* charset, const char* fallback) {
    Converter c("UTF-16LE", charset);
    const auto decode = [&](std::string_view bytes) {
        return c.run<std::u16string>(bytes, kUtf16Replacement, 2, unitLength);
    };
    // One descriptor for all the pairs the charset refuses: opening one costs
    // more than converting.
    std::optional<Converter> other;
    if (fallback)
        other.emplace("UTF-16LE", fallback);
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const std::u16string one = decode(std::string_view(&byte, 1));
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
        std::u16string units = decode(row);
        // The index into units serves as the trail byte, so one unit too many or too few would
        // misplace entries.
        if (units.size() != 256)
            return;
        if (other) {
            // Trail bytes of GBK and Big5 start at 0x40; lower ones keep what the charset gave.
            for (int trail = 0x40; trail < 256; ++trail) {
                if (units[trail] != u'\uFFFD')
                    continue;
                const std::u16string character = other->run<std::u16string>(
                    std::string_view(row).substr(2 * trail, 2), kUtf16Replacement, 2, unitLength);
                // A surrogate pair does not fit one slot, so such a character stays U+FFFD.
                if (character.size() == 1)
                    units[trail] = character[0];
            }
        }
        // Rows go in by lead order: 0x82 0x40 lands at 1 * 256 + 64 = 320.
        pairs.insert(pairs.end(), units.begin(), units.end());
    }
    complete = true;
}

} // namespace tav::detail

// GbkToUtf16 decodes through a table; it must give what glibc's iconv gives,
// with U+FFFD for each byte or byte pair iconv refuses, and GB18030's
// character for a four-byte sequence.
#include "host/text/GbkCodec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <string>

namespace {

// iconv over the whole text; at a refused unit (a lead byte with the byte after
// it, or a single byte) one U+FFFD, and on.
std::u16string IconvDecode(std::string_view gbk) {
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    std::u16string out;
    char* src = const_cast<char*>(gbk.data());
    std::size_t left = gbk.size();
    while (left > 0) {
        char16_t buffer[1024];
        char* dst = reinterpret_cast<char*>(buffer);
        std::size_t room = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, (sizeof buffer - room) / 2);
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        const auto lead = static_cast<unsigned char>(src[0]);
        const auto at = [&](std::size_t i) { return static_cast<unsigned char>(src[i]); };
        const bool fourByte = lead >= 0x81 && lead <= 0xFE && left >= 4 && at(1) >= 0x30 && at(1) <= 0x39 &&
                              at(2) >= 0x81 && at(2) <= 0xFE && at(3) >= 0x30 && at(3) <= 0x39;
        const std::size_t skip = fourByte ? 4 : lead >= 0x81 && lead <= 0xFE && left >= 2 ? 2 : 1;
        if (fourByte) {
            iconv_t gb18030 = iconv_open("UTF-16LE", "GB18030");
            char16_t units[2];
            char* in = src;
            std::size_t inLeft = 4;
            char* unitsOut = reinterpret_cast<char*>(units);
            std::size_t unitsRoom = sizeof units;
            if (iconv(gb18030, &in, &inLeft, &unitsOut, &unitsRoom) == static_cast<std::size_t>(-1))
                out += u'\uFFFD';
            else
                out.append(units, (sizeof units - unitsRoom) / 2);
            iconv_close(gb18030);
        } else {
            out += u'\uFFFD';
        }
        src += skip;
        left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

std::size_t FirstDifference(const std::u16string& a, const std::u16string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

TEST(GbkToUtf16, MatchesIconvForEveryBytePair) {
    // Each pair between two ASCII letters, so a refused pair cannot hide.
    for (int lead = 0; lead < 256; ++lead) {
        std::string text;
        for (int trail = 0; trail < 256; ++trail) {
            text += 'x';
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
        }
        text += 'y';
        const std::u16string expected = IconvDecode(text);
        const std::u16string actual = tav::GbkToUtf16(text);
        ASSERT_EQ(actual, expected) << "lead byte " << lead << ", first difference at unit "
                                    << FirstDifference(actual, expected);
    }
}

TEST(GbkToUtf16, MatchesIconvOnRandomBytes) {
    std::uint64_t state = 7;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    };
    for (int round = 0; round < 2000; ++round) {
        std::string text(next() % 40, '\0');
        for (char& c : text) // mostly lead bytes, so pairs straddle everything
            c = static_cast<char>(next() % 3 ? 0x80 + next() % 128 : next() % 256);
        SCOPED_TRACE(round);
        ASSERT_EQ(tav::GbkToUtf16(text), IconvDecode(text));
    }
}

TEST(GbkToUtf16, DecodesTextAndMarksBrokenBytes) {
    struct Case {
        std::string gbk;
        std::u16string expected;
    };
    const Case cases[] = {
        {"", u""},
        {"\xD6\xD0\xCE\xC4", u"中文"},
        {"a\r\nb", u"a\r\nb"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xD6", u"\uFFFD"}, // a lead byte cut off at the end
        {"\xFF"
         "a",
         u"\uFFFDa"}, // never a GBK byte
        {"\x81\x7F"
         "b",
         u"\uFFFDb"}, // a lead byte with a trail that is no trail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gbk);
        EXPECT_EQ(tav::GbkToUtf16(c.gbk), c.expected);
    }
}

} // namespace

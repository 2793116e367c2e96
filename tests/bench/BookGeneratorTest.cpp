// The generator's books in every encoding: valid in it, and the same book.
#include "bench/BookGenerator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tav::BookEncoding;

// The text as UTF-8 through glibc iconv; nothing when a byte sequence is invalid.
std::optional<std::string> Decode(const std::string& bytes, const char* from) {
    // The descriptor comes back as -1, not null, when the conversion is not available; the caller
    // sees that as undecodable text.
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Room for the growth into UTF-8, where a two-byte character usually becomes three: 100 of
    // them are 200 bytes in and 300 out, and the buffer has 416. Too small a buffer would make
    // iconv fail and look like invalid input.
    std::string out(bytes.size() * 2 + 16, '\0');
    // iconv asks for a non-const pointer but does not change the input.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    // Closed before the result is examined, so the failing path does not leak the descriptor.
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    // outLeft is what iconv did not fill; cutting it off removes the zero padding.
    out.resize(out.size() - outLeft);
    return out;
}

// Seed and target size are fixed, so two calls differ only in the encoding and their texts can be
// compared. The target is 256 * 1024 = 262144 bytes.
std::string Book(BookEncoding encoding) {
    tav::BookOptions options;
    options.seed = 7;
    options.targetBytes = 256 << 10;
    options.encoding = encoding;
    return tav::GenerateBook(options);
}

std::vector<std::string> Lines(const std::string& utf8) {
    std::vector<std::string> lines;
    std::istringstream in(utf8);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Counts the bytes that do not continue a character. Continuation bytes have the top bits 10, so
// "第", stored as E7 AC AC, counts once. The input must be valid UTF-8, which Decode ensures.
std::size_t CharCount(const std::string& utf8) {
    std::size_t n = 0;
    for (const unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

TEST(BookGenerator, UnicodeBooksHoldTheTextOfTheGbkBook) {
    const std::optional<std::string> gbk = Decode(Book(BookEncoding::Gbk), "GBK");
    ASSERT_TRUE(gbk);
    const std::string utf8 = Book(BookEncoding::Utf8);
    const struct {
        BookEncoding encoding;
        const char* iconvName;
        // Checked and then cut off before decoding: with the byte order named, iconv would keep
        // the mark as a character and shift the whole comparison.
        std::string bom;
    } cases[] = {
        {BookEncoding::Utf8, "UTF-8", ""},
        {BookEncoding::Utf16Le, "UTF-16LE", "\xFF\xFE"},
        {BookEncoding::Utf16Be, "UTF-16BE", "\xFE\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iconvName);
        const std::string bytes = Book(c.encoding);
        EXPECT_GE(bytes.size(), std::size_t{256 << 10});
        ASSERT_EQ(bytes.substr(0, c.bom.size()), c.bom);
        const std::optional<std::string> text = Decode(bytes.substr(c.bom.size()), c.iconvName);
        ASSERT_TRUE(text) << "invalid " << c.iconvName;
        // The same paragraphs; the encodings fit more or fewer of them in the size.
        const std::size_t common = std::min(text->size(), gbk->size());
        // Keeps the comparison below from passing on a prefix too short to mean anything.
        EXPECT_GT(common, std::size_t{100000});
        EXPECT_EQ(text->substr(0, common), gbk->substr(0, common));
    }
}

TEST(BookGenerator, Big5BookIsTheSameBookInTraditionalCharacters) {
    const std::string bytes = Book(BookEncoding::Big5);
    const std::optional<std::string> big5 = Decode(bytes, "BIG5");
    ASSERT_TRUE(big5) << "invalid Big5";
    const std::optional<std::string> gbk = Decode(Book(BookEncoding::Gbk), "GBK");
    ASSERT_TRUE(gbk);
    const std::vector<std::string> traditional = Lines(*big5);
    const std::vector<std::string> simplified = Lines(*gbk);
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(traditional.size(), simplified.size());
    int headings = 0;
    for (std::size_t k = 0; k < traditional.size(); ++k) {
        SCOPED_TRACE(simplified[k]);
        EXPECT_EQ(CharCount(traditional[k]), CharCount(simplified[k]));
        // Searching backwards from position 0 can match only at the start of the line.
        const bool heading = simplified[k].rfind("第", 0) == 0;
        headings += heading;
        if (heading) { // "第N章 " stays as it is
            // Without a space find gives npos, and the whole line is compared.
            EXPECT_EQ(traditional[k].substr(0, traditional[k].find(' ')),
                      simplified[k].substr(0, simplified[k].find(' ')));
        }
    }
    // Without this the heading check could pass by never having run.
    EXPECT_GT(headings, 10);
    // Simplified forms of the words, which Big5 could not hold.
    for (const char* simplifiedOnly : {"们", "这", "说", "时", "剑", "么"})
        EXPECT_EQ(big5->find(simplifiedOnly), std::string::npos) << simplifiedOnly;
    // The traditional forms must be present, or the search above would also pass for a book that
    // merely lacks these words.
    for (const char* traditionalForm : {"們", "這", "說", "時", "劍", "麼"})
        EXPECT_NE(big5->find(traditionalForm), std::string::npos) << traditionalForm;
}

TEST(BookGenerator, EncodingNames) {
    const std::pair<const char*, BookEncoding> names[] = {{"gbk", BookEncoding::Gbk},
                                                          {"utf8", BookEncoding::Utf8},
                                                          {"utf16le", BookEncoding::Utf16Le},
                                                          {"utf16be", BookEncoding::Utf16Be},
                                                          {"big5", BookEncoding::Big5}};
    for (const auto& [name, expected] : names) {
        BookEncoding encoding = BookEncoding::Gbk;
        EXPECT_TRUE(tav::ParseBookEncoding(name, encoding)) << name;
        EXPECT_EQ(encoding, expected) << name;
    }
    // Names must match exactly: capitals, a hyphen, a missing byte order or a longer name are all
    // refused.
    for (const char* bad : {"", "GBK", "utf-8", "utf16", "big5hkscs"}) {
        BookEncoding encoding = BookEncoding::Utf16Be;
        EXPECT_FALSE(tav::ParseBookEncoding(bad, encoding)) << bad;
        // A refused name must leave the caller's value as it was.
        EXPECT_EQ(encoding, BookEncoding::Utf16Be);
    }
}

} // namespace

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// The encodings books are written in. UTF-16 books begin with their byte-order
// mark. Big5 cannot hold Simplified characters: a Big5 book is written in
// Traditional ones (the generator's words converted once with OpenCC s2tw, and
// Big5's frequent characters for the rarer ones), with the same draws, so it
// has the paragraphs, lengths and chapter headings of the GBK book of its seed.
enum class BookEncoding { Gbk, Utf8, Utf16Le, Utf16Be, Big5 };

// Writes made-up Chinese web novels for the benchmarks: paragraphs of 50-400
// characters built from common words and punctuation, a "第N章 标题" heading every
// few thousand characters, now and then an ASCII word or a number, and here and
// there a rarer character. The same options give the same bytes.
struct BookOptions {
    std::uint64_t seed = 1;
    std::size_t targetBytes = 20u << 20;
    BookEncoding encoding = BookEncoding::Gbk;
    bool crlf = true;            // otherwise LF
    bool fullWidthIndent = true; // paragraphs open with two ideographic spaces
    int asciiPercent = 5;        // share of paragraphs holding an ASCII word or number
    // Words in a thousand replaced by any of the 6,763 GB2312 characters, so
    // that the book uses thousands of different characters, as real ones do;
    // the layout measures each the first time it meets it.
    int rarePermille = 20;
};

// The bytes of the book in the chosen encoding and line breaks; it ends with the
// first paragraph that reaches the target size. Empty only if iconv cannot
// convert to the encoding.
std::string GenerateBook(const BookOptions& options);

// The encoding named on the command line ("gbk", "utf8", "utf16le", "utf16be",
// "big5"); false for any other name.
bool ParseBookEncoding(std::string_view name, BookEncoding& encoding);

} // namespace tav

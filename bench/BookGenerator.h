#pragma once

#include <cstdint>
#include <string>

namespace tav {

// Writes made-up Chinese web novels for the benchmarks: paragraphs of 50-400
// characters built from common words and punctuation, a "第N章 标题" heading every
// few thousand characters, now and then an ASCII word or a number, and here and
// there a rarer character. The same options give the same bytes.
struct BookOptions {
    std::uint64_t seed = 1;
    std::size_t targetBytes = 20u << 20;
    bool gbk = true;             // otherwise UTF-8
    bool crlf = true;            // otherwise LF
    bool fullWidthIndent = true; // paragraphs open with two ideographic spaces
    int asciiPercent = 5;        // share of paragraphs holding an ASCII word or number
    // Words in a thousand replaced by any of the 6,763 GB2312 characters, so
    // that the book uses thousands of different characters, as real ones do;
    // the layout measures each the first time it meets it.
    int rarePermille = 20;
};

// The bytes of the book in the chosen encoding and line breaks; it ends with the
// first paragraph that reaches the target size.
std::string GenerateBook(const BookOptions& options);

} // namespace tav

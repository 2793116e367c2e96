// tavrelo-genbook: writes a made-up Chinese novel for the benchmarks.
//
//   tavrelo-genbook -o /tmp/book.txt [--size 20M] [--seed 1] [--encoding NAME] [--utf8]
//                   [--lf] [--no-indent] [--ascii PERCENT] [--rare PERMILLE] [--unbroken]
//
// --encoding is gbk (the default), utf8, utf16le, utf16be (both with their
// byte-order mark) or big5 (the same book in Traditional characters); --utf8 is
// --encoding utf8. The size counts the bytes of the encoded book.
//
// --unbroken writes Latin letters a to z over and over instead, with no space
// and no line break: one word as long as the book, the worst case of wrapping.

#include "BookGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage: tavrelo-genbook -o FILE [--size N[K|M]] [--seed N] [--encoding NAME] [--utf8]\n"
        "                       [--lf] [--no-indent] [--ascii PERCENT] [--rare PERMILLE] [--unbroken]\n"
        "  encodings: gbk, utf8, utf16le, utf16be (with a byte-order mark), big5\n"
        "  defaults: 20M, seed 1, GBK, CR LF, two ideographic spaces of indent,\n"
        "  5%% of paragraphs with ASCII, 20 words in 1000 any GB2312 character\n");
}

// "20M" -> 20 MiB, "512K" -> 512 KiB, "1000" -> 1000 bytes; 0 when malformed.
std::size_t parseSize(const char* text) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(text, &end, 10);
    if (end == text)
        return 0;
    if (*end == 'M' || *end == 'm')
        n <<= 20, ++end;
    else if (*end == 'K' || *end == 'k')
        n <<= 10, ++end;
    return *end == '\0' ? static_cast<std::size_t>(n) : 0;
}

} // namespace

int main(int argc, char** argv) {
    tav::BookOptions options;
    std::string path;
    bool unbroken = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "-o") && hasValue)
            path = argv[++i];
        else if (!std::strcmp(a, "--size") && hasValue)
            options.targetBytes = parseSize(argv[++i]);
        else if (!std::strcmp(a, "--seed") && hasValue)
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(a, "--ascii") && hasValue)
            options.asciiPercent = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--rare") && hasValue)
            options.rarePermille = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--encoding") && hasValue) {
            if (!tav::ParseBookEncoding(argv[++i], options.encoding)) {
                usage();
                return 2;
            }
        } else if (!std::strcmp(a, "--utf8"))
            options.encoding = tav::BookEncoding::Utf8;
        else if (!std::strcmp(a, "--lf"))
            options.crlf = false;
        else if (!std::strcmp(a, "--unbroken"))
            unbroken = true;
        else if (!std::strcmp(a, "--no-indent"))
            options.fullWidthIndent = false;
        else {
            usage();
            return 2;
        }
    }
    if (path.empty() || options.targetBytes == 0) {
        usage();
        return 2;
    }
    std::string book;
    if (unbroken) {
        book.resize(options.targetBytes);
        for (std::size_t i = 0; i < book.size(); ++i)
            book[i] = static_cast<char>('a' + i % 26);
    } else {
        book = tav::GenerateBook(options);
        if (book.empty()) {
            std::fprintf(stderr, "tavrelo-genbook: iconv cannot write the encoding\n");
            return 1;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(book.data(), static_cast<std::streamsize>(book.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "tavrelo-genbook: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), book.size());
    return 0;
}

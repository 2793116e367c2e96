// Decodes whatever bytes the fuzzer makes in each book encoding, whole and in
// the pieces a book is read in, and stops the run when a decoder writes more
// than it said it would, decodes to what is no UTF-8, or when the pieces, cut at
// piece sizes of the fuzzer's choosing, decode to another count of bad
// characters than the whole book does (a piece cut inside a character).
#include "book/ChunkReader.h"
#include "host/text/TextEncoding.h"
#include "host/text/Unicode.h"
#include "tests/fuzz/FuzzScratch.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using tav::TextEncoding;

constexpr TextEncoding kEncodings[] = {TextEncoding::Utf8, TextEncoding::Gbk, TextEncoding::Big5,
                                       TextEncoding::Utf16Le, TextEncoding::Utf16Be};

// The text decoded into storage of exactly the size the decoder asks for.
std::u16string decode(std::string_view bytes, TextEncoding encoding) {
    const std::size_t length = tav::DecodedUtf16Length(bytes, encoding);
    const std::unique_ptr<char16_t[]> out(length ? new char16_t[length] : nullptr);
    const std::size_t written = tav::DecodeToUtf16Into(bytes, encoding, out.get());
    if (written != length)
        std::abort(); // the two steps disagree
    // The boxes decode into room for as many units as there are bytes.
    if (length > bytes.size())
        std::abort();
    return std::u16string(out.get(), written);
}

std::size_t badCharacters(std::u16string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\uFFFD'));
}

// The chunks of the book file at path, read in pieces of pieceBytes: their
// encoding and the bad characters of their decoding, one by one.
std::pair<TextEncoding, std::size_t> readBook(const std::string& path, std::size_t pieceBytes) {
    tav::ChunkReader reader(path, pieceBytes);
    std::size_t bad = 0;
    for (std::string chunk; reader.next(chunk);)
        bad += badCharacters(decode(chunk, reader.encoding()));
    return {reader.encoding(), bad};
}

} // namespace

// The input: two bytes that choose the piece sizes, then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (const TextEncoding encoding : kEncodings) {
        decode(bytes, encoding);
        // (A UTF-8 book's bytes are its text as they are.)
        if (encoding != TextEncoding::Utf8 && !tav::IsWellFormedUtf8(tav::DecodeToUtf8(bytes, encoding)))
            std::abort();
    }

    const std::string path = tav::fuzz::ScratchDirectory() + "/book.txt";
    tav::fuzz::WriteInput(path, data + 2, size - 2);
    const auto whole = readBook(path, std::size_t{1} << 20);
    for (const std::size_t pieceBytes : {std::size_t{1} + data[0] % 64, std::size_t{2} + data[1] % 7}) {
        const auto pieces = readBook(path, pieceBytes);
        if (pieces.first == whole.first && pieces.second != whole.second)
            std::abort(); // a piece was cut inside a character
    }
    return 0;
}

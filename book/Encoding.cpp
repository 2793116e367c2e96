/*
 * Guesses a book's encoding from its opening bytes, cheapest test first. DetectBookEncoding lets a
 * ChunkReader read one chunk; the reader settles a byte-order mark itself and otherwise calls back
 * into DetectEncoding. That tries the UTF-8 scan, then uchardet for Big5, and falls back to GBK.
 */
#include "book/Encoding.h"

#include "book/ChunkReader.h"

#include <uchardet.h>

#include <memory>
#include <type_traits>

namespace tav {

namespace {

// An index past the end counts as no continuation, so a character cut off by the end of bytes
// yields No, not Undecided.
bool isContinuation(std::string_view bytes, std::size_t i) {
    return i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
}

} // namespace

bool IsUtf8Text(std::string_view bytes) {
    return SniffUtf8(bytes, true) == Utf8Verdict::Yes;
}

Utf8Verdict SniffUtf8(std::string_view bytes, bool atStart) {
    if (atStart && bytes.starts_with("\xEF\xBB\xBF"))
        return Utf8Verdict::Yes;
    const auto verdict = [](bool yes) { return yes ? Utf8Verdict::Yes : Utf8Verdict::No; };
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
        } else if (b >= 0xC0 && b <= 0xDF) {
            if (!isContinuation(bytes, i + 1))
                return Utf8Verdict::No;
            // Proves nothing: C4 A3 is well-formed in UTF-8 and in GBK alike, so the scan goes on.
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            return verdict(isContinuation(bytes, i + 1) && isContinuation(bytes, i + 2));
        } else if (b >= 0xF0 && b <= 0xF7) {
            return verdict(isContinuation(bytes, i + 1) && isContinuation(bytes, i + 2) &&
                           isContinuation(bytes, i + 3));
        } else {
            return Utf8Verdict::No;
        }
    }
    return Utf8Verdict::Undecided;
}

Utf16Mark FindUtf16Mark(std::string_view start) {
    if (start.starts_with("\xFF\xFE"))
        return Utf16Mark::LittleEndian;
    if (start.starts_with("\xFE\xFF"))
        return Utf16Mark::BigEndian;
    return Utf16Mark::None;
}

bool DetectorSaysBig5(std::string_view text) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), text.data(), text.size()) != 0)
        return false;
    // Ends the input, so that uchardet settles its verdict before the charset is asked for.
    uchardet_data_end(detector.get());
    const char* charset = uchardet_get_charset(detector.get());
    return charset && std::string_view(charset) == "BIG5";
}

TextEncoding DetectEncoding(std::string_view start) {
    if (IsUtf8Text(start))
        return TextEncoding::Utf8;
    return DetectorSaysBig5(start.substr(0, kDetectorSample)) ? TextEncoding::Big5 : TextEncoding::Gbk;
}

TextEncoding DetectBookEncoding(const std::string& path) {
    ChunkReader reader(path);
    std::string chunk;
    // The result may be ignored: for an empty or unreadable file encoding() keeps its initial
    // Utf8, without DetectEncoding having run.
    reader.next(chunk);
    return reader.encoding();
}

} // namespace tav

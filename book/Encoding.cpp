#include "book/Encoding.h"

#include "host/text/GbkCodec.h"

namespace tav {

namespace {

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

std::string Utf8ToGbk(std::string_view bytes) {
    // A NUL converts to a NUL, where the text ends anyway.
    bytes = bytes.substr(0, bytes.find('\0'));
    // A whole book is converted in pieces, so the conversion's working memory
    // stays small. Pieces end before a byte that starts a character (or is a
    // stray byte of its own), so every character and every invalid byte comes
    // out as it would from the whole text. GBK never takes more bytes.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string text;
    text.reserve(bytes.size());
    while (bytes.size() > kPiece) {
        std::size_t end = kPiece;
        while (end > kPiece - 4 && isContinuation(bytes, end))
            --end;
        text += Utf8ToGbkText(bytes.substr(0, end));
        bytes.remove_prefix(end);
    }
    text += Utf8ToGbkText(bytes);
    return text;
}

} // namespace tav

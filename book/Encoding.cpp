#include "book/Encoding.h"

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

} // namespace tav

#include "book/LineBreaks.h"

#include <cstring>

namespace tav {

std::string NormalizeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    LineBreakNormalizer normalizer;
    normalizer.feed(text, out);
    normalizer.finish(out);
    return out;
}

void LineBreakNormalizer::feed(std::string_view bytes, std::string& out) {
    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        switch (m_state) {
        case State::Start:
            if (data[i] == '\r') {
                m_state = State::StartCr;
                ++i;
            } else {
                m_state = State::Copy;
            }
            break;
        case State::StartCr:
            if (data[i] == '\n') {
                ++i;
                m_state = State::Copy;
            } else {
                out += '\r';
                m_state = State::AfterCr;
            }
            break;
        case State::Copy: {
            // Most of a book is text between line breaks: copy it in one go.
            const void* cr = std::memchr(data + i, '\r', n - i);
            const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : n;
            out.append(data + i, end - i);
            i = end;
            if (cr) {
                out += '\r';
                ++i;
                m_state = State::AfterCr;
            }
            break;
        }
        case State::AfterCr:
            out += data[i++];
            m_state = State::SkipBreaks;
            break;
        case State::SkipBreaks:
            if (data[i] == '\r') {
                ++i;
                m_state = State::SkipSecond;
            } else {
                m_state = State::Copy;
            }
            break;
        case State::SkipSecond:
            ++i;
            m_state = State::SkipBreaks;
            break;
        }
    }
}

void LineBreakNormalizer::finish(std::string& out) {
    // A text that is a single CR keeps it.
    if (m_state == State::StartCr)
        out += '\r';
    m_state = State::Start;
}

} // namespace tav

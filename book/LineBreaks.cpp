/*
 * Squeezes runs of CR LF breaks with one state machine that works on units of one or two bytes.
 * The feeds wrap their bytes in a unit type, set m_cr to a CR of that width and append to out;
 * m_state carries over between calls, so a text may be cut between any two units. finish must
 * follow the last piece, to write a CR still held back.
 */
#include "book/LineBreaks.h"

#include <cstring>

namespace tav {

namespace {

// The text as bytes, one unit each.
struct ByteUnits {
    const char* data;
    std::size_t count;
    static constexpr std::size_t width = 1;
    unsigned at(std::size_t i) const { return static_cast<unsigned char>(data[i]); }
    // Gives count when no CR is left, so that Copy takes the whole rest.
    std::size_t findCr(std::size_t from) const {
        const void* cr = std::memchr(data + from, '\r', count - from);
        return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : count;
    }
};

// UTF-16 text as its bytes, two to a unit.
struct Utf16Units {
    const unsigned char* data;
    std::size_t count;
    bool bigEndian;
    static constexpr std::size_t width = 2;
    unsigned at(std::size_t i) const {
        return bigEndian ? (data[2 * i] << 8) | data[2 * i + 1] : (data[2 * i + 1] << 8) | data[2 * i];
    }
    std::size_t findCr(std::size_t from) const {
        // The CR's byte can be found fast; a match is a CR unit only at the
        // right offset with a zero byte beside it.
        const std::size_t low = bigEndian ? 1 : 0;
        const std::size_t bytes = 2 * count;
        for (std::size_t b = 2 * from + low; b < bytes;) {
            const void* hit = std::memchr(data + b, '\r', bytes - b);
            if (!hit)
                break;
            const auto at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data);
            // at ^ 1 is the other byte of the same unit. In little-endian text 0D 01 fails on the
            // 01, and 41 0D on its odd offset.
            if (at % 2 == low && data[at ^ 1] == 0)
                return at / 2;
            b = at + 1;
        }
        return count;
    }
};

} // namespace

std::string NormalizeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    LineBreakNormalizer normalizer;
    normalizer.feed(text, out);
    normalizer.finish(out);
    return out;
}

void LineBreakNormalizer::feed(std::string_view bytes, std::string& out) {
    m_cr = std::string_view("\r", 1);
    run(ByteUnits{bytes.data(), bytes.size()}, out);
}

void LineBreakNormalizer::feedUtf16(std::string_view bytes, bool bigEndian, std::string& out) {
    // The lengths are spelled out because a view built from the bare literal would end at its NUL.
    m_cr = bigEndian ? std::string_view("\0\r", 2) : std::string_view("\r\0", 2);
    run(Utf16Units{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / 2, bigEndian}, out);
}

// A step that leaves i alone moves to a state that will consume the unit, so the loop ends. For
// "\r\na\r\n\r\nb" the first pair is dropped, Copy writes "a" and CR, AfterCr the LF, the next
// pair is skipped and Copy writes "b".
template <class Units> void LineBreakNormalizer::run(const Units& units, std::string& out) {
    const char* const data = reinterpret_cast<const char*>(units.data);
    constexpr std::size_t w = Units::width;
    const std::size_t n = units.count;
    std::size_t i = 0;
    while (i < n) {
        switch (m_state) {
        case State::Start:
            if (units.at(i) == '\r') {
                m_state = State::StartCr;
                ++i;
            } else {
                m_state = State::Copy;
            }
            break;
        case State::StartCr:
            if (units.at(i) == '\n') {
                ++i;
                m_state = State::Copy;
            } else {
                // No LF followed, so the held CR is written after all; i stays, and AfterCr copies
                // this unit.
                out += m_cr;
                m_state = State::AfterCr;
            }
            break;
        case State::Copy: {
            // Most of a book is text between line breaks: copy it in one go.
            const std::size_t cr = units.findCr(i);
            out.append(data + i * w, (cr - i) * w);
            i = cr;
            if (cr < n) {
                out += m_cr;
                ++i;
                m_state = State::AfterCr;
            }
            break;
        }
        case State::AfterCr:
            // Even a second CR is copied here: "a\r\rb" comes out unchanged.
            out.append(data + i * w, w);
            ++i;
            m_state = State::SkipBreaks;
            break;
        case State::SkipBreaks:
            if (units.at(i) == '\r') {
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
        out += m_cr;
    // Ready for another text, whose leading CR LF is dropped again.
    m_state = State::Start;
}

} // namespace tav

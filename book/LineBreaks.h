#pragma once

#include <string>
#include <string_view>

namespace tav {

// A book's text with its line breaks tidied: a leading CR LF is dropped, and
// after every CR the byte that follows it (normally LF) is kept while the CR
// pairs right behind are dropped, so each run of CR LF breaks becomes one and
// blank lines disappear. Lines holding only spaces stay; a lone LF is an
// ordinary byte; a CR that ends the text is kept alone.
//
//   NormalizeLineBreaks("\r\na\r\n\r\n\r\nb") == "a\r\nb"
std::string NormalizeLineBreaks(std::string_view text);

// NormalizeLineBreaks over a text that arrives in pieces: feeding the pieces in
// order and then finishing gives exactly NormalizeLineBreaks of the whole text,
// wherever the pieces were cut. The book loader uses it so that a chunk boundary
// never changes which display lines the book has.
class LineBreakNormalizer {
public:
    // Appends the normalised form of the next bytes to out. A byte whose fate
    // depends on what follows is held back until the next feed() or finish().
    void feed(std::string_view bytes, std::string& out);
    // The same over UTF-16 text kept as its bytes, a whole number of 2-byte
    // units, in the given byte order; out gets UTF-16 bytes in that order.
    void feedUtf16(std::string_view bytes, bool bigEndian, std::string& out);
    // The text has ended; appends what was held back (a CR unit for UTF-16
    // text when the last feed was feedUtf16).
    void finish(std::string& out);

private:
    enum class State {
        Start,      // nothing seen yet
        StartCr,    // the text began with a CR; a following LF is dropped with it
        Copy,       // copying
        AfterCr,    // a CR was copied; the next byte is copied whatever it is
        SkipBreaks, // after a line break: CR pairs are dropped
        SkipSecond, // the byte after a dropped CR is dropped too
    };
    template <class Units> void run(const Units& units, std::string& out);

    State m_state = State::Start;
    std::string_view m_cr{"\r", 1}; // a CR as the text's unit
};

} // namespace tav

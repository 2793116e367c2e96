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
    // The text has ended; appends what was held back.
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
    State m_state = State::Start;
};

} // namespace tav

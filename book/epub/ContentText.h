#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace tav {

// The text of an EPUB content file as a reader shows it, read by libxml2's
// HTML parser (which also takes the malformed XHTML real books hold): one
// paragraph per line, lines joined by CR LF, no break after the last.
//
// Character and entity references are decoded (HTML's named entities too);
// what is not text (head, title, style, script, svg, ...) is left out, and so
// are images. Block elements (p, div, h1-h6, li, blockquote, tr, br, hr,
// section, ...) end a paragraph; inside one, every run of ASCII white space
// becomes one space and none starts or ends a line (a full-width space, or a
// no-break one, is text and stays). An empty paragraph (<p></p>, a <br/> on
// its own) is an empty line; nothing else makes one. Inside <pre> the lines
// and spaces stay as written.
struct ContentText {
    std::string text;
    // For each wanted id (or <a name>) the file holds: the offset in text of
    // the line where its element begins (the next line when it begins between
    // paragraphs).
    std::map<std::string, std::size_t> anchors;
};

// Reads a content file's UTF-8 bytes in pieces cut anywhere (feed), then
// gives its text (finish), so a large file can be read a piece at a time.
class ContentTextReader {
public:
    // sizeHint: the bytes to come, if known; the text takes no more, so its
    // storage is made once.
    explicit ContentTextReader(std::set<std::string> wantedIds = {}, std::size_t sizeHint = 0);
    ~ContentTextReader();
    ContentTextReader(const ContentTextReader&) = delete;
    ContentTextReader& operator=(const ContentTextReader&) = delete;

    void feed(std::string_view utf8);
    ContentText finish();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// The whole of a content file at once.
ContentText ReadContentText(std::string_view utf8, std::set<std::string> wantedIds = {});

} // namespace tav

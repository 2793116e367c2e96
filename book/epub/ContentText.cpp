#include "book/epub/ContentText.h"

#include "book/epub/XmlTree.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace tav {
namespace {

enum class Kind { Inline, Hidden, Block, Paragraph, Break, Cell, Pre };

// Elements by what they do to the text; the HTML parser gives names in lower case.
Kind kindOf(std::string_view name) {
    static constexpr std::array<std::string_view, 13> hidden{
        "head", "title",  "style",  "script", "noscript", "template", "svg",
        "math", "object", "iframe", "audio",  "video",    "canvas"};
    static constexpr std::array<std::string_view, 32> blocks{
        "div",        "h1",      "h2",    "h3",      "h4",     "h5",         "h6",     "li",
        "ul",         "ol",      "dl",    "dt",      "dd",     "blockquote", "tr",     "hr",
        "section",    "article", "aside", "header",  "footer", "nav",        "main",   "figure",
        "figcaption", "address", "table", "caption", "body",   "html",       "center", "hgroup"};
    if (name == "p")
        return Kind::Paragraph;
    if (name == "br")
        return Kind::Break;
    if (name == "td" || name == "th")
        return Kind::Cell;
    if (name == "pre")
        return Kind::Pre;
    if (std::find(hidden.begin(), hidden.end(), name) != hidden.end())
        return Kind::Hidden;
    if (std::find(blocks.begin(), blocks.end(), name) != blocks.end())
        return Kind::Block;
    return Kind::Inline;
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view nameOf(const xmlChar* name) {
    return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

} // namespace

struct ContentTextReader::State {
    std::set<std::string> wanted;
    ContentText out;
    htmlParserCtxtPtr parser = nullptr;
    std::string held; // fed, not yet parsed: what came after the last ">"
    bool fed = false; // the first bytes have been looked at for a byte-order mark

    bool inLine = false;       // the current line has text
    bool pendingSpace = false; // white space came after the line's last text
    std::size_t lines = 0;     // lines begun
    std::size_t lineStart = 0; // where the current line begins in out.text
    int hiddenDepth = 0;
    int preDepth = 0;
    std::vector<std::size_t> paragraphs; // lines begun when each open <p> began

    void beginLine() {
        if (lines > 0)
            out.text += "\r\n";
        lineStart = out.text.size();
        ++lines;
        inLine = true;
        pendingSpace = false;
    }
    void endParagraph() {
        inLine = false;
        pendingSpace = false;
    }
    void emptyLine() {
        beginLine();
        endParagraph();
    }
    // Where the element starting now begins: its line.
    std::size_t placeHere() const { return inLine ? lineStart : out.text.size() + (lines > 0 ? 2 : 0); }

    void noteAnchor(const xmlChar** attributes) {
        if (wanted.empty() || !attributes)
            return;
        for (const xmlChar** a = attributes; a[0]; a += 2) {
            const std::string_view name = nameOf(a[0]);
            if ((name == "id" || name == "name") && a[1]) {
                const std::string value(nameOf(a[1]));
                if (wanted.count(value))
                    out.anchors.emplace(value, placeHere());
            }
        }
    }

    void start(std::string_view name, const xmlChar** attributes) {
        if (hiddenDepth > 0) {
            hiddenDepth += kindOf(name) == Kind::Hidden;
            return;
        }
        switch (kindOf(name)) {
        case Kind::Hidden:
            ++hiddenDepth;
            return;
        case Kind::Inline:
            break;
        case Kind::Block:
            endParagraph();
            break;
        case Kind::Paragraph:
            endParagraph();
            paragraphs.push_back(lines);
            break;
        case Kind::Break:
            if (inLine)
                endParagraph();
            else
                emptyLine();
            break;
        case Kind::Cell:
            pendingSpace = inLine;
            break;
        case Kind::Pre:
            endParagraph();
            ++preDepth;
            break;
        }
        noteAnchor(attributes);
    }

    void end(std::string_view name) {
        const Kind kind = kindOf(name);
        if (hiddenDepth > 0) {
            hiddenDepth -= kind == Kind::Hidden;
            return;
        }
        switch (kind) {
        case Kind::Block:
            endParagraph();
            break;
        case Kind::Paragraph:
            // A paragraph with no text is the book's empty line.
            if (!paragraphs.empty()) {
                if (!inLine && lines == paragraphs.back())
                    emptyLine();
                paragraphs.pop_back();
            }
            endParagraph();
            break;
        case Kind::Pre:
            endParagraph();
            preDepth = std::max(0, preDepth - 1);
            break;
        default:
            break;
        }
    }

    void characters(std::string_view text) {
        if (hiddenDepth > 0)
            return;
        if (preDepth > 0) {
            for (const char c : text) {
                if (c == '\r')
                    continue;
                if (c == '\n') {
                    if (inLine)
                        endParagraph();
                    else
                        emptyLine();
                    continue;
                }
                if (!inLine)
                    beginLine();
                out.text += c;
            }
            return;
        }
        std::size_t i = 0;
        while (i < text.size()) {
            if (isAsciiSpace(text[i])) {
                pendingSpace = inLine;
                while (i < text.size() && isAsciiSpace(text[i]))
                    ++i;
                continue;
            }
            std::size_t j = i;
            while (j < text.size() && !isAsciiSpace(text[j]))
                ++j;
            if (!inLine)
                beginLine();
            else if (pendingSpace)
                out.text += ' ';
            pendingSpace = false;
            out.text.append(text.substr(i, j - i));
            i = j;
        }
    }
};

namespace {

ContentTextReader::State& stateOf(void* context) {
    return *static_cast<ContentTextReader::State*>(context);
}

void onStart(void* context, const xmlChar* name, const xmlChar** attributes) {
    stateOf(context).start(nameOf(name), attributes);
}
void onEnd(void* context, const xmlChar* name) {
    stateOf(context).end(nameOf(name));
}
void onCharacters(void* context, const xmlChar* text, int length) {
    if (length > 0)
        stateOf(context).characters({reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)});
}

htmlSAXHandler makeHandler() {
    htmlSAXHandler handler{};
    handler.startElement = onStart;
    handler.endElement = onEnd;
    handler.characters = onCharacters;
    handler.ignorableWhitespace = onCharacters;
    // Script and style arrive here; they lie inside hidden elements anyway.
    handler.cdataBlock = onCharacters;
    return handler;
}

// Recover from what is malformed, print nothing, load nothing, and ignore the
// encoding the file names: the caller has made its bytes UTF-8.
constexpr int kOptions =
    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;

} // namespace

ContentTextReader::ContentTextReader(std::set<std::string> wantedIds, std::size_t sizeHint)
    : m_state(std::make_unique<State>()) {
    GuardXmlParser();
    m_state->wanted = std::move(wantedIds);
    m_state->out.text.reserve(sizeHint);
    htmlSAXHandler handler = makeHandler();
    m_state->parser =
        htmlCreatePushParserCtxt(&handler, m_state.get(), nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (m_state->parser)
        htmlCtxtUseOptions(m_state->parser, kOptions);
}

ContentTextReader::~ContentTextReader() {
    if (m_state->parser)
        htmlFreeParserCtxt(m_state->parser);
}

namespace {

void parse(htmlParserCtxtPtr parser, std::string_view utf8, bool last) {
    do {
        const int size = static_cast<int>(std::min<std::size_t>(utf8.size(), INT_MAX / 2));
        htmlParseChunk(parser, utf8.data(), size, last && static_cast<std::size_t>(size) == utf8.size());
        utf8.remove_prefix(static_cast<std::size_t>(size));
    } while (!utf8.empty());
}

} // namespace

// The push parser loses the rest of a document when a piece ends inside the
// end tag of a style or script element: it only ever gets text that ends
// right after a ">", the rest waiting for the next piece.
void ContentTextReader::feed(std::string_view utf8) {
    State& s = *m_state;
    if (!s.parser)
        return;
    // A byte-order mark opens many files; with the encoding given, the parser
    // would take it for text.
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (!s.fed) {
        if (s.held.empty() && utf8.size() >= kMark.size()) {
            s.fed = true;
            if (utf8.starts_with(kMark))
                utf8.remove_prefix(kMark.size());
        } else {
            s.held.append(utf8);
            utf8 = {};
            if (s.held.size() < kMark.size() && kMark.starts_with(s.held))
                return; // too little yet to tell
            s.fed = true;
            if (s.held.starts_with(kMark))
                s.held.erase(0, kMark.size());
        }
    }
    const std::size_t close = utf8.rfind('>');
    if (close == std::string_view::npos) {
        s.held.append(utf8);
        return;
    }
    if (s.held.empty()) {
        parse(s.parser, utf8.substr(0, close + 1), false);
    } else {
        s.held.append(utf8.substr(0, close + 1));
        parse(s.parser, s.held, false);
        s.held.clear();
    }
    s.held.assign(utf8.substr(close + 1));
}

ContentText ContentTextReader::finish() {
    State& s = *m_state;
    if (s.parser) {
        parse(s.parser, s.held, true);
        s.held.clear();
    }
    // An anchor after the last text stands for the last line.
    for (auto& [id, offset] : s.out.anchors)
        if (offset > s.out.text.size())
            offset = s.lineStart;
    return std::move(s.out);
}

ContentText ReadContentText(std::string_view utf8, std::set<std::string> wantedIds) {
    ContentTextReader reader(std::move(wantedIds), utf8.size());
    reader.feed(utf8);
    return reader.finish();
}

} // namespace tav

#include "book/Chapters.h"

#include "book/ChunkReader.h"
#include "book/Encoding.h"
#include "book/LoadGuard.h"
#include "book/RegexMatches.h"
#include "host/files/TextPieces.h"
#include "host/text/GbkCodec.h"
#include "host/text/TextEncoding.h"
#include "host/text/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tav {

namespace {

// Processing window events after every heading would cost more than the
// search itself in a book with tens of thousands of them; every so many
// milliseconds of work keeps the window as responsive.
constexpr std::int64_t kEventIntervalMs = 50;

} // namespace

namespace {

// The characters that may follow a heading's unit word: a blank, ".", ":",
// and every character whose GBK code starts with the byte A1, A2, A3 or BA
// (full-width punctuation and symbols such as "　", "、", "。", "：", "，",
// "【", and the row of hanzi from 啊's row BA). The heading expression was
// once matched byte by byte over GBK, where its class "[　、 .。：:]" took any
// of those lead bytes; spelled out here, it finds the same headings in every
// book, whatever its encoding.
std::u32string separatorClass() {
    std::u32string members = U" .:";
    for (const int lead : {0xA1, 0xA2, 0xA3, 0xBA}) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string unit = GbkToUtf16(std::string_view(pair, 2));
            if (trail != 0x7F && unit.size() == 1 && unit[0] != u'\uFFFD' &&
                (unit[0] < 0xD800 || unit[0] > 0xDFFF))
                members += static_cast<char32_t>(unit[0]);
        }
    }
    return members;
}

// "第", one to six numerals, a unit word, a separator: the start of a heading
// line; at most this many characters.
constexpr std::size_t kHeadingStartChars = 9;

const CharacterPattern& headingStart() {
    static const CharacterPattern pattern(
        U"第(一|二|三|四|五|六|七|八|九|十|零|百|千|[0-9]){1,6}(章|节|卷|集|部|篇|回)[" + separatorClass() +
        U"]");
    return pattern;
}

// The first kHeadingStartChars characters of text, within its line.
std::string_view headingWindow(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < kHeadingStartChars && end < text.size() && text[end] != '\n'; ++n)
        end += Utf8CharLength(text, end);
    return text.substr(0, end);
}

} // namespace

bool ForEachHeading(std::string_view text, const std::function<void(std::string_view)>& onHeading) {
    if (!headingStart().valid())
        return false;
    constexpr std::string_view kFirst = "第";
    for (std::size_t at = text.find(kFirst); at != std::string_view::npos; at = text.find(kFirst, at)) {
        const std::string_view rest = text.substr(at);
        if (headingStart().matchAtStart(headingWindow(rest)) == std::string_view::npos) {
            at += kFirst.size();
            continue;
        }
        // A heading runs to the end of its line.
        const std::size_t length = std::min(rest.find('\n'), rest.size());
        onHeading(rest.substr(0, length));
        at += length;
    }
    return true;
}

namespace {

// The headings of one piece of the book (UTF-8).
bool searchPiece(App& app, std::string_view piece, std::vector<std::string>& headings,
                 std::int64_t& lastEvents) {
    Host& host = app.host;
    return ForEachHeading(piece, [&](std::string_view heading) {
        headings.emplace_back(heading);
        if (host.uptimeMs() - lastEvents >= kEventIntervalMs) {
            host.processPendingEvents();
            lastEvents = host.uptimeMs();
        }
    });
}

// Reads the book a piece at a time as UTF-8, handing each piece to onPiece
// until it returns false; false when the file cannot be read. A heading never
// crosses a line, and the pieces end at line ends, so the pieces' headings
// are the whole text's. A UTF-16 book is read through the loader's chunks;
// any other through TextPieceReader, whose pieces keep the file's bytes (a
// line feed is never part of a GBK, Big5 or UTF-8 character); of a GBK or
// Big5 book only the lines that may hold a heading are decoded.
template <typename OnPiece>
bool readBookText(const std::string& path, TextEncoding encoding, std::size_t pieceBytes, OnPiece onPiece) {
    std::string piece;
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
        ChunkReader reader(path, pieceBytes);
        if (!reader.isOpen())
            return false;
        while (reader.next(piece))
            if (!onPiece(std::string_view(piece)))
                break;
        return !reader.failed();
    }
    TextPieceReader reader(path, pieceBytes);
    const std::string_view mark = encoding == TextEncoding::Gbk ? "\xB5\xDA" : "\xB2\xC4";
    std::string decoded;
    while (reader.next(piece)) {
        if (encoding == TextEncoding::Utf8) {
            if (!onPiece(std::string_view(piece)))
                break;
            continue;
        }
        // Only the lines that hold the bytes of "第" (B5 DA in GBK, B2 C4 in
        // Big5), at a character boundary or not, are decoded: every heading
        // starts with it.
        decoded.clear();
        const std::string_view text = piece;
        for (std::size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at)) {
            const std::size_t lineStart = text.rfind('\n', at) + 1; // npos + 1 == 0
            const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
            decoded += DecodeToUtf8(text.substr(lineStart, lineEnd - lineStart), encoding);
            decoded += '\n';
            at = lineEnd;
        }
        if (!onPiece(std::string_view(decoded)))
            break;
    }
    return !reader.failed();
}

void findHeadings(App& app, std::size_t pieceBytes) {
    AppState& s = app.state;
    LoadGuard guard(s);
    Host& host = app.host;
    s.ChapterTitles.clear();
    // The page the caller has just drawn is shown before the search starts.
    host.processPendingEvents();

    // The book is searched a piece at a time, never held whole next to its
    // boxes, read as the loader read it.
    const TextEncoding encoding =
        s.LoadedBookPath == s.BookPath && s.PageCount > 0 ? s.BookEncoding : DetectBookEncoding(s.BookPath);
    std::vector<std::string> headings;
    std::int64_t lastEvents = host.uptimeMs();
    const bool read = readBookText(s.BookPath, encoding, pieceBytes, [&](std::string_view piece) {
        return searchPiece(app, piece, headings, lastEvents);
    });
    // A file that cannot be read has no headings.
    if (read)
        s.ChapterTitles = std::move(headings);
    if (s.ChapterTitles.empty())
        s.ChapterTitles.push_back("未搜索到小说章节...");
}

} // namespace

bool FindChapterTitles(App& app, std::size_t pieceBytes) {
    AppState& s = app.state;
    if (s.LoadInProgress)
        return false;
    // An EPUB book's titles came from its navigation file.
    if (!s.BookIsEpub)
        findHeadings(app, pieceBytes);
    return true;
}

} // namespace tav

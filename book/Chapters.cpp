#include "book/Chapters.h"

#include "book/Encoding.h"
#include "book/HeadingRule.h"
#include "book/LoadGuard.h"
#include "book/RegexMatches.h"
#include "host/files/FileOps.h"
#include "host/files/TextPieces.h"
#include "host/text/GbkCodec.h"
#include "host/text/TextEncoding.h"
#include "host/text/Unicode.h"
#include "state/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <unistd.h>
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
bool searchPiece(App& app, const HeadingRule& rule, std::string_view piece,
                 std::vector<std::string>& headings, std::int64_t& lastEvents) {
    Host& host = app.host;
    return rule.forEachHeading(piece, [&](std::string_view heading) {
        headings.emplace_back(heading);
        if (host.uptimeMs() - lastEvents >= kEventIntervalMs) {
            host.processPendingEvents();
            lastEvents = host.uptimeMs();
        }
    });
}

// The lines of a UTF-16 book that hold "第", as UTF-8 lines, a piece of the
// file at a time: only they can hold a heading, and most of a book is decoded
// no more. Lines end at U+000A (a CR before it stays, as in the loader's
// text); the byte-order mark keeps the units at even offsets.
template <typename OnPiece>
bool readUtf16Lines(const std::string& path, bool bigEndian, std::size_t pieceBytes, bool markedOnly,
                    OnPiece onPiece) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    const auto unitAt = [bigEndian](std::string_view bytes, std::size_t i) {
        const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    };
    std::string block(std::max<std::size_t>(pieceBytes & ~std::size_t{1}, 2), '\0');
    std::string pending, decoded;
    bool failed = false;
    while (true) {
        ssize_t n;
        do
            n = ::read(fd, block.data(), block.size());
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            failed = true;
            break;
        }
        pending.append(block.data(), static_cast<std::size_t>(n));
        const bool atEnd = n == 0;
        // The whole lines read so far: up to the last line feed.
        std::size_t end = atEnd ? pending.size() - pending.size() % 2 : 0;
        for (std::size_t i = 0; !atEnd && i + 1 < pending.size(); i += 2)
            if (unitAt(pending, i) == u'\n')
                end = i + 2;
        decoded.clear();
        std::size_t lineStart = 0;
        bool holdsMark = false;
        for (std::size_t i = 0; i < end; i += 2) {
            const char16_t unit = unitAt(pending, i);
            holdsMark = holdsMark || unit == u'第' || !markedOnly;
            if (unit != u'\n' && i + 2 < end)
                continue;
            if (holdsMark) {
                AppendUtf16BytesAsUtf8(std::string_view(pending).substr(lineStart, i + 2 - lineStart),
                                       bigEndian, true, decoded);
                if (decoded.empty() || decoded.back() != '\n')
                    decoded += '\n';
            }
            lineStart = i + 2;
            holdsMark = false;
        }
        pending.erase(0, end);
        if (!decoded.empty() && !onPiece(std::string_view(decoded)))
            break;
        if (atEnd)
            break;
    }
    ::close(fd);
    return !failed;
}

// Reads the book a piece at a time as UTF-8, handing each piece to onPiece
// until it returns false; false when the file cannot be read. A heading never
// crosses a line, and the pieces end at line ends, so the pieces' headings
// are the whole text's. A UTF-16 book is read by readUtf16Lines; any other
// through TextPieceReader, whose pieces keep the file's bytes (a
// line feed is never part of a GBK, Big5 or UTF-8 character); of a GBK or
// Big5 book only the lines that may hold a heading are decoded.
// markedOnly: only the lines that hold "第" matter (the built-in rule); a
// user's rule gets every line.
template <typename OnPiece>
bool readBookText(const std::string& path, TextEncoding encoding, std::size_t pieceBytes, bool markedOnly,
                  OnPiece onPiece) {
    std::string piece;
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be)
        return readUtf16Lines(path, encoding == TextEncoding::Utf16Be, pieceBytes, markedOnly, onPiece);
    TextPieceReader reader(path, pieceBytes);
    const std::string_view mark = encoding == TextEncoding::Gbk ? "\xB5\xDA" : "\xB2\xC4";
    std::string decoded;
    while (reader.next(piece)) {
        if (encoding == TextEncoding::Utf8) {
            if (!onPiece(std::string_view(piece)))
                break;
            continue;
        }
        if (!markedOnly) {
            if (!onPiece(std::string_view(DecodeToUtf8(piece, encoding))))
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
    // The user's rule, if any; one that cannot be used (a hand-edited file)
    // leaves the built-in rule in force.
    HeadingRule rule(ReadSetting(app, "其他", "章节规则"));
    if (!rule.valid())
        rule = HeadingRule("");
    std::vector<std::string> headings;
    std::int64_t lastEvents = host.uptimeMs();
    const bool read =
        readBookText(s.BookPath, encoding, pieceBytes, rule.builtIn(), [&](std::string_view piece) {
            return searchPiece(app, rule, piece, headings, lastEvents);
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

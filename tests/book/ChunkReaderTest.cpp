/*
 * Writes small books to disk and checks where ChunkReader cuts them and which encoding it settles
 * on. Two tables pair a book and a piece size with the exact chunks expected, one for byte
 * encodings and one for UTF-16, and a test loops over each. The fixture's read() collects the
 * chunks of a book, and expectResumable() starts a fresh reader where each chunk began and wants
 * the same remainder. The last two tests cover the choice of encoding and paths that cannot be
 * opened.
 */
#include "book/ChunkReader.h"

#include "tests/book/BookFixture.h"
#include "tests/support/EncodeText.h"

namespace tav {
namespace {

using namespace std::string_literals;
using test::BookFixture;

struct ChunkCase {
    const char* what;
    // A std::string and not a C string, because some books hold NUL bytes; those cases need the s
    // suffix on the literal, or the text would end at its first NUL.
    std::string bytes;
    // Picked so that the piece ends exactly at the spot under test: 9 bytes of "ab\r\ncdef\r\ng"
    // end between the second CR and its LF, so the cut falls back to the first CR LF.
    std::size_t pieceBytes;
    // The line break at a cut belongs to neither neighbour, so joining the chunks does not give
    // the bytes back.
    std::vector<std::string> chunks;
};

// Two bytes in GBK and three in UTF-8. Five GBK characters in pieces of 5 bytes therefore come out
// as 4, 4 and 2 bytes, and four UTF-8 ones as 3 bytes each.
const std::string kZhongGbk = "\xD6\xD0";      // 中
const std::string kZhongUtf8 = "\xE4\xB8\xAD"; // 中

// The LF-only cases differ from the CR LF ones in that a run of breaks survives: the first four
// bytes of "ab\n\n\ncd\n" are cut at their last LF, which leaves "ab\n" before it and "\ncd\n"
// after it, and those four bytes fit one piece and stay whole.
const ChunkCase kChunkCases[] = {
    {"a file of exactly one piece", "ab\r\ncd\r\nef", 10, {"ab\r\ncd\r\nef"}},
    {"one byte more: cut before the last CR LF of the piece", "ab\r\ncd\r\nefg", 10, {"ab\r\ncd", "efg"}},
    {"a CR LF split by the piece end does not count", "ab\r\ncdef\r\ng", 9, {"ab", "cdef\r\ng"}},
    {"a run of breaks across the piece end is one break", "ab\r\n\r\n\r\ncd", 5, {"ab", "cd"}},
    {"a leading break is dropped", "\r\nab\r\ncd", 6, {"ab", "cd"}},
    {"LF only: cut at the last LF, which the boundary stands for", "ab\ncd\nef", 7, {"ab\ncd", "ef"}},
    {"LF only: blank lines stay", "ab\n\n\ncd\n", 4, {"ab\n", "\ncd\n"}},
    {"no break, GBK: never half a character",
     kZhongGbk + kZhongGbk + kZhongGbk + kZhongGbk + kZhongGbk,
     5,
     {kZhongGbk + kZhongGbk, kZhongGbk + kZhongGbk, kZhongGbk}},
    {"no break, GB18030: never part of a four-byte character",
     test::EncodeText("𠮷𠮷𠮷中", "GB18030"),
     6,
     {test::EncodeText("𠮷", "GB18030"), test::EncodeText("𠮷", "GB18030"),
      test::EncodeText("𠮷中", "GB18030")}},
    {"no break, GB18030: a lead and a digit that start no four-byte character are a pair",
     "\x81\x30xy\x81\x30xy",
     5,
     {"\x81\x30xy", "\x81\x30xy"}},
    {"no break, UTF-8: never part of a character",
     kZhongUtf8 + kZhongUtf8 + kZhongUtf8 + kZhongUtf8,
     5,
     {kZhongUtf8, kZhongUtf8, kZhongUtf8, kZhongUtf8}},
    {"NUL bytes are dropped and cut nothing short", "a\0b\r\nc\0"s, 100, {"ab\r\nc"}},
    {"a piece of NULs only makes no chunk, nor half a character a chunk of its own",
     test::EncodeText("中", "GBK") + std::string(12, '\0') +
         test::EncodeText("𠮷𠮷", "GB18030").substr(0, 7) + std::string(9, '\0') +
         test::EncodeText("𠮷", "GB18030").substr(3),
     5,
     {test::EncodeText("中", "GBK"), test::EncodeText("𠮷", "GB18030"), test::EncodeText("𠮷", "GB18030")}},
    {"runs of NULs, short and long, anywhere",
     "\0\0\0ab"s + std::string(21, '\0') + "c\0d"s + std::string(9, '\0') + "ef\0\0"s,
     100,
     {"abcdef"}},
    {"an empty file has no chunk", "", 10, {}},
    {"nor has a file of NUL bytes and a line break", "\0\r\0\n\0"s, 100, {}},
    {"nor one of a byte-order mark", "\xEF\xBB\xBF", 10, {}},
};

struct ChunkReading : BookFixture {
    std::vector<std::string> read(const std::string& path, std::size_t pieceBytes) {
        ChunkReader reader(path, pieceBytes);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(reader.isOpen());
        std::vector<std::string> chunks;
        for (std::string chunk; reader.next(chunk);)
            chunks.push_back(chunk);
        // next() gives false for a reader that never opened as well as at the end, so the end of
        // the loop alone does not prove that the book was read through.
        EXPECT_FALSE(reader.failed());
        return chunks;
    }

    // Each chunk read again by a reader started where the first stood
    // before it (as a box takes its text again): the same bytes and
    // encoding, and reading on from there gives the rest of the book.
    void expectResumable(const std::string& path, std::size_t pieceBytes) {
        ChunkReader reader(path, pieceBytes);
        std::vector<ChunkReader::Resume> points;
        std::vector<std::string> chunks;
        for (std::string chunk;;) {
            // Taken before next(), so points[i] is where chunk i begins. The last round adds a
            // point with no chunk after it: two chunks leave three points, and the loop below uses
            // the first two.
            points.push_back(reader.resumePoint());
            if (!reader.next(chunk))
                break;
            chunks.push_back(chunk);
        }
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            SCOPED_TRACE("chunk " + std::to_string(i));
            // The piece size must be the same as the first reader's, since the cuts depend on it.
            ChunkReader again(path, pieceBytes, points[i]);
            std::vector<std::string> rest;
            for (std::string chunk; again.next(chunk);)
                rest.push_back(chunk);
            EXPECT_FALSE(again.failed());
            // Asked once both readers are through. A UTF-16 book has its mark at the very start,
            // which a later resume point lies behind, so the encoding has to survive the jump.
            EXPECT_EQ(again.encoding(), reader.encoding());
            EXPECT_EQ(rest, std::vector<std::string>(chunks.begin() + static_cast<std::ptrdiff_t>(i),
                                                     chunks.end()));
        }
    }
};

TEST_F(ChunkReading, CutsPiecesAtLineBreaksAndCharacterBoundaries) {
    for (const ChunkCase& c : kChunkCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(book("book.txt", c.bytes), c.pieceBytes), c.chunks);
        // Cases without chunks pass through here too; their only point is the one before the first
        // next(), and nothing is resumed.
        expectResumable(book("book.txt", c.bytes), c.pieceBytes);
    }
}

// A UTF-16 book's chunks are UTF-16 too, cut on its units. The texts are
// written here in UTF-8; raw bytes after them end the file.
struct Utf16ChunkCase {
    const char* what;
    std::string text;
    // Still in bytes, so the cases shared with the table above have twice its sizes: 10 there is
    // 20 here, 9 is 18.
    std::size_t pieceBytes;
    std::vector<std::string> chunks;
    // Lets a case end in half a unit, which no text in UTF-8 could express. Only the odd-byte case
    // sets it.
    std::string rawEnd = "";
};

const Utf16ChunkCase kUtf16ChunkCases[] = {
    {"cut before the last CR LF of the piece", "ab\r\ncd\r\nefg", 20, {"ab\r\ncd", "efg"}},
    {"a CR LF split by the piece end does not count", "ab\r\ncdef\r\ng", 18, {"ab", "cdef\r\ng"}},
    {"a run of breaks across the piece end is one break", "ab\r\n\r\n\r\ncd", 10, {"ab", "cd"}},
    {"a leading break is dropped", "\r\nab\r\ncd", 12, {"ab", "cd"}},
    {"LF only: cut at the last LF", "ab\ncd\nef", 14, {"ab\ncd", "ef"}},
    {"no break: a surrogate pair is never split", "a😀😀b", 4, {"a", "😀", "😀b"}},
    {"no break: a CR at the piece end waits for its LF", "abcd\r\nef", 10, {"abcd", "\r\nef"}},
    {"NUL units are dropped, zero bytes of other units are not",
     "a\0b\u0100\0c\r\n\0d"s,
     100,
     {"ab\u0100c\r\nd"}},
    {"an odd last byte stays for the boxes to mark", "ab", 100, {"ab"}, "x"},
    {"a text of U+0000 units only is an empty book", "\0\0"s, 100, {}},
    {"as is a mark alone", "", 100, {}},
};

TEST_F(ChunkReading, CutsUtf16OnItsUnits) {
    for (const bool bigEndian : {false, true}) {
        const char* charset = bigEndian ? "UTF-16BE" : "UTF-16LE";
        for (const Utf16ChunkCase& c : kUtf16ChunkCases) {
            SCOPED_TRACE(std::string(c.what) + " in " + charset);
            const std::string bytes = test::Utf16Book(c.text, bigEndian) + c.rawEnd;
            // The loop is written out instead of calling read(), because the reader itself is
            // needed afterwards for its encoding.
            ChunkReader reader(book("book.txt", bytes), c.pieceBytes);
            std::vector<std::string> chunks;
            for (std::string chunk; reader.next(chunk);)
                chunks.push_back(chunk);
            EXPECT_EQ(reader.encoding(), bigEndian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le);
            std::vector<std::string> expected;
            for (const std::string& chunk : c.chunks)
                expected.push_back(test::EncodeText(chunk, charset));
            // The raw bytes belong to the last chunk. Two cases expect no chunk at all, and back()
            // on an empty vector is undefined.
            if (!expected.empty())
                expected.back() += c.rawEnd;
            EXPECT_EQ(chunks, expected);
            expectResumable(book("book.txt", bytes), c.pieceBytes);
        }
    }
}

// The first piece decides the encoding unless it holds nothing that tells
// UTF-8 from GBK: then the bytes after it do.
TEST_F(ChunkReading, DecidesTheEncodingBeyondAFirstPieceThatCannotTell) {
    // 18 bytes long, so with the pieces of 20 used below the first piece ends two bytes into the
    // second line, and whatever follows three such lines starts at byte 54, well beyond it.
    const std::string ascii = "plain ascii line\r\n";
    const struct {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {"ASCII, then UTF-8", ascii + ascii + ascii + "第一章 开始\r\n", TextEncoding::Utf8},
        {"ASCII, then GBK", ascii + ascii + ascii + test::EncodeText("第一章 开始\r\n", "GBK"),
         TextEncoding::Gbk},
        {"two-byte sequences, then UTF-8", ascii + "caf\xC3\xA9 " + ascii + ascii + "第一章\r\n",
         TextEncoding::Utf8},
        {"a two-byte sequence cut by the first piece's end",
         std::string(19, 'a') + "\xC3\xA9" + ascii + "第一章", TextEncoding::Utf8},
        {"a three-byte one cut by a block's end", ascii + std::string(50, 'a') + "第一章",
         TextEncoding::Utf8},
        {"UTF-8 in the first piece decides at once", "第一章\r\n" + ascii + test::EncodeText("第二章", "GBK"),
         TextEncoding::Utf8},
        {"GBK in the first piece decides at once",
         test::EncodeText("第一章", "GBK") + ascii + ascii + "第二章", TextEncoding::Gbk},
        {"ASCII to the end", ascii + ascii + ascii, TextEncoding::Gbk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkReader reader(book("book.txt", c.bytes), 20);
        std::string chunk;
        // The encoding is asked for after one chunk. In the first case that chunk is plain ASCII,
        // yet the answer must already be UTF-8, so the reader has to look ahead before it hands
        // the chunk out.
        ASSERT_TRUE(reader.next(chunk));
        EXPECT_EQ(reader.encoding(), c.encoding);
    }
}

TEST_F(ChunkReading, CannotOpenWhatIsNoFile) {
    // The second path is a directory. POSIX systems may let a directory be opened for reading and
    // fail only at the read, so it is a case apart from a missing file.
    for (const std::string& path : {dir.file("missing.txt"), dir.path()}) {
        SCOPED_TRACE(path);
        ChunkReader reader(path);
        EXPECT_FALSE(reader.isOpen());
        std::string chunk;
        EXPECT_FALSE(reader.next(chunk));
    }
}

} // namespace
} // namespace tav

/*
 * Checks that reading a text file piece by piece gives the same text as ReadFileText reading it
 * whole. The fixture writes exact bytes to a scratch file, and each test drains a TextPieceReader
 * with next() until it returns false. The first test compares the two readers with each other, the
 * second holds both to literal expected texts. Since next() also returns false on an error,
 * failed() is what separates a finished text from an unreadable file.
 */
#include "host/files/TextPieces.h"
#include "host/files/FileOps.h"

#include "tests/host/files/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace tav {
namespace {

using namespace std::string_literals;

struct TextPieces : ::testing::Test {
    test::ScratchDir dir;

    std::string write(const std::string& bytes) {
        const std::string path = dir.file("book.txt");
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a reader opens it. Truncating removes the previous case's content.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
};

// Put back together, the pieces are the text ReadFileText gives; each but the
// last ends at a line feed.
TEST_F(TextPieces, JoinToTheWholeTextAndEndAtLineFeeds) {
    const std::string lines = "one\ntwo two\r\nthree three three\n\nfour";
    // The s suffix keeps the bytes after an embedded NUL, and literals are split after \x1A so
    // that a following letter such as "a" is not read as another hex digit.
    const std::string cases[] = {
        "",
        lines,
        lines + "\n",
        lines + "\0after the NUL\n"s,
        lines + "\n\x1A"
                "after the end mark\n",
        "\x81\x1A"
        "kept: the 0x1A is a second byte\n" +
            lines,
        "\n\n\n",
        std::string(100, 'x') + "\n" + std::string(3, 'y'),
    };
    for (const std::string& bytes : cases) {
        const std::string path = write(bytes);
        // The size is no upper limit: the line of 100 x's must come out whole with its line feed
        // even at size 1.
        for (const std::size_t pieceBytes :
             {std::size_t{1}, std::size_t{4}, std::size_t{7}, std::size_t{4096}}) {
            SCOPED_TRACE(testing::PrintToString(bytes) + " in pieces of " + std::to_string(pieceBytes));
            TextPieceReader reader(path, pieceBytes);
            std::string joined;
            std::string piece;
            std::vector<std::string> pieces;
            while (reader.next(piece)) {
                ASSERT_FALSE(piece.empty());
                pieces.push_back(piece);
                joined += piece;
            }
            EXPECT_FALSE(reader.failed());
            EXPECT_EQ(joined, ReadFileText(path));
            // Written as i + 1 because the empty file gives no pieces, and size() - 1 would wrap
            // around.
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
                EXPECT_EQ(pieces[i].back(), '\n');
        }
    }
}

// The text ends at its first NUL, or at its first 0x1A that is no second
// byte of a double-byte character, wherever the pieces' blocks end.
TEST_F(TextPieces, EndAtANulOrAStandalone1A) {
    // Bytes pair off from the left. In B5 DA 1A the first two form a character and the 1A ends the
    // text; in B5 DA 81 1A the 1A completes the second pair and is kept.
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"a 0x1A after ASCII ends it",
         "ab\x1A"
         "cd",
         "ab"},
        {"a 0x1A after a lead byte is its second byte",
         "\x81\x1A"
         "cd\x1A"
         "e",
         "\x81\x1A"
         "cd"},
        {"two lead bytes pair off: the 0x1A stands alone",
         "\xB5\xDA\x1A"
         "x",
         "\xB5\xDA"},
        {"three do not",
         "\xB5\xDA\x81\x1A"
         "x",
         "\xB5\xDA\x81\x1A"
         "x"},
        {"a trail byte below 0x81 ends its character",
         "\x81\x41\x1A"
         "x",
         "\x81\x41"},
        {"a line feed starts a character",
         "\x81\n\x1A"
         "x",
         "\x81\n"},
        {"a NUL ends it even as a second byte", "ab\x81\0cd"s, "ab\x81"},
    };
    for (const auto& c : cases) {
        const std::string path = write(c.bytes);
        EXPECT_EQ(ReadFileText(path), c.text) << c.what;
        for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
            TextPieceReader reader(path, pieceBytes);
            std::string joined, piece;
            while (reader.next(piece))
                joined += piece;
            EXPECT_EQ(joined, c.text) << c.what << " in pieces of " << pieceBytes;
        }
    }
}

// A huge file of NUL bytes holds no text: reading stops at the first block.
TEST_F(TextPieces, AHugeFileOfNulBytesHasNoText) {
    const std::string path = dir.file("nul.txt");
    std::ofstream(path).close();
    // Extending the file by truncate makes 1 GiB that reads as zeros without writing any of it.
    ASSERT_EQ(::truncate(path.c_str(), 1LL << 30), 0);
    TextPieceReader reader(path);
    std::string piece;
    EXPECT_FALSE(reader.next(piece));
    // Having no text is not an error.
    EXPECT_FALSE(reader.failed());
}

// On Linux a directory can be opened for reading and fails only at the read itself, so the two
// paths exercise different failures.
TEST_F(TextPieces, AMissingFileOrADirectoryFails) {
    for (const std::string& path : {dir.file("missing.txt"), dir.path()}) {
        TextPieceReader reader(path);
        std::string piece;
        EXPECT_FALSE(reader.next(piece));
        EXPECT_TRUE(reader.failed());
    }
}

} // namespace
} // namespace tav

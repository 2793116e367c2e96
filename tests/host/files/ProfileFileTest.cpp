/*
 * Checks the reading and writing of INI values byte by byte. Writes go through WriteProfileString,
 * which takes UTF-8 text and stores GBK, and the tests then compare the raw file, because line
 * ends, comments and foreign bytes must survive and a read alone would not show their loss. Reads
 * are checked on files written raw, with the odd lines a hand-edited file may hold. The last tests
 * cover the length limit and the input that is refused without touching the file.
 */
#include "host/files/ProfileFile.h"

#include "ScratchDir.h"
#include "host/text/GbkCodec.h"
#include "host/text/StateText.h"

#include <gtest/gtest.h>
#include <string>

namespace tav {
namespace {

using test::ReadRaw;
using test::ScratchDir;
using test::WriteRaw;

// m_ini is built from m_dir, so it must stay declared after it: members are initialized in the
// order of their declaration. The fixture writes nothing to the INI file; a test that needs
// contents puts them there first.
class ProfileFileTest : public testing::Test {
protected:
    std::string read(const std::string& section, const std::string& key) {
        return ReadProfileString(m_ini, section, key);
    }

    ScratchDir m_dir;
    std::string m_ini = m_dir.file("Ebook.ini");
};

TEST_F(ProfileFileTest, StoresGbkBytesWithCrLfInANewFile) {
    ASSERT_TRUE(WriteProfileString(m_ini, "其他", "标题栏", "真"));
    // The raw bytes are spelled out, since reading back through the same codec would hide a wrong
    // encoding that is wrong both ways.
    EXPECT_EQ(ReadRaw(m_ini), "[\xC6\xE4\xCB\xFB]\r\n\xB1\xEA\xCC\xE2\xC0\xB8=\xD5\xE6\r\n");
    EXPECT_EQ(read("其他", "标题栏"), "真");
}

// What GBK cannot hold goes to the file as GB18030 and comes back whole; the
// rest of the line stays GBK.
TEST_F(ProfileFileTest, StoresWhatGbkLacksAsGb18030) {
    // Among them GB18030's two-byte additions and user-defined codes, which
    // GBK lacks.
    const std::string value = "한국어 😂 𠮷 小说㑇 ḿ ǹ ⺁ 龴 ︐ 𠂇 \uE000\uE864";
    ASSERT_TRUE(WriteProfileString(m_ini, "其他", "书名", value));
    // Section and key are fixed GBK bytes; only the value is expected through the codec.
    EXPECT_EQ(ReadRaw(m_ini), "[\xC6\xE4\xCB\xFB]\r\n\xCA\xE9\xC3\xFB=" + EncodeStateText(value) + "\r\n");
    EXPECT_EQ(read("其他", "书名"), value);
}

// Bytes that are no characters (a value written by another program) are read
// as they are, and a value read and written back is the same bytes.
TEST_F(ProfileFileTest, AValueReadAndWrittenBackKeepsItsBytes) {
    const std::string raw = "\xFF\xAA\xA1 caf\xE9.txt \x81\x30";
    WriteRaw(m_ini, "[a]\r\nk=" + raw + "\r\n");
    // The value passes through decoding and encoding on its way from k to j, so a byte replaced in
    // either step would show in the second line.
    ASSERT_TRUE(WriteProfileString(m_ini, "a", "j", read("a", "k")));
    EXPECT_EQ(ReadRaw(m_ini), "[a]\r\nk=" + raw + "\r\nj=" + raw + "\r\n");
}

TEST_F(ProfileFileTest, BuildsSectionsAndKeysInOrder) {
    // k3 arrives after [B] exists and must still join [A]. The last write finds A and k1 by
    // ignoring ASCII case, and changes the value while the file keeps its own spelling "k1".
    const struct {
        const char *section, *key, *value;
    } writes[] = {
        {"A", "k1", "1"}, {"A", "k2", "2"}, {"B", "x", "y"}, {"A", "k3", ""}, {"a", "K1", "changed"},
    };
    for (const auto& w : writes)
        ASSERT_TRUE(WriteProfileString(m_ini, w.section, w.key, w.value));
    EXPECT_EQ(ReadRaw(m_ini), "[A]\r\nk1=changed\r\nk2=2\r\nk3=\r\n[B]\r\nx=y\r\n");
}

TEST_F(ProfileFileTest, RewritesInPlaceKeepingEverythingElse) {
    // A file edited by hand: LF line ends, comments, blanks, unknown keys.
    const std::string original = "; reader settings\n"
                                 "[窗口]\n"
                                 "  窗口宽度 = 400\n"
                                 "; height follows\n"
                                 "窗口高度=500\n"
                                 "\n"
                                 "[Unknown]\n"
                                 "keep = me\n";
    WriteRaw(m_ini, Utf8ToGbkText(original));

    // The whole line is written anew, so the indent and the blanks around "=" go, while untouched
    // lines such as "keep = me" keep theirs.
    ASSERT_TRUE(WriteProfileString(m_ini, "窗口", "窗口宽度", "640"));
    // A new key goes after the section's last entry, before the blank line that separates it from
    // the next section.
    ASSERT_TRUE(WriteProfileString(m_ini, "窗口", "新键", "1"));
    ASSERT_TRUE(WriteProfileString(m_ini, "字体", "字体大小", "12"));
    // Written after the new section was appended at the end, so the key has to be inserted in the
    // middle of the file. All added lines take the file's LF.
    ASSERT_TRUE(WriteProfileString(m_ini, "unknown", "ADDED", "2"));
    EXPECT_EQ(ReadRaw(m_ini), Utf8ToGbkText("; reader settings\n"
                                            "[窗口]\n"
                                            "窗口宽度=640\n"
                                            "; height follows\n"
                                            "窗口高度=500\n"
                                            "新键=1\n"
                                            "\n"
                                            "[Unknown]\n"
                                            "keep = me\n"
                                            "ADDED=2\n"
                                            "[字体]\n"
                                            "字体大小=12\n"));
}

TEST_F(ProfileFileTest, AddsLineEndsWhereTheFileLacksThem) {
    struct Case {
        const char* name;
        std::string before, section, key, after;
    };
    // New lines follow the line ends the file already uses, and CR LF where it has none. In the
    // last case "k=1\r" first gets its missing LF, and the new line then ends in LF like the
    // header: "[a]\nk=1\r\nj=2\n". Without the completed line end, the new key would run into the
    // old value.
    const Case cases[] = {
        {"key after an unended last line", "[a]\r\nk=1", "a", "j", "[a]\r\nk=1\r\nj=2\r\n"},
        {"section after an unended last line", "[a]\r\nk=1", "b", "j", "[a]\r\nk=1\r\n[b]\r\nj=2\r\n"},
        {"key in an unended empty section", "[a]", "a", "j", "[a]\r\nj=2\r\n"},
        {"key in an empty section before another", "[a]\n[b]\nx=1\n", "a", "j", "[a]\nj=2\n[b]\nx=1\n"},
        {"rewrite keeps an unended line unended", "[a]\nj=1", "a", "j", "[a]\nj=2"},
        {"empty file", "", "a", "j", "[a]\r\nj=2\r\n"},
        {"key after blank lines that end a section", "[a]\r\nk=1\r\n\r\n\r\n[b]\r\n", "a", "j",
         "[a]\r\nk=1\r\nj=2\r\n\r\n\r\n[b]\r\n"},
        // A file cut between CR and LF: the CR gets its LF.
        {"key after a last line ending in a lone CR", "[a]\r\nk=1\r", "a", "j", "[a]\r\nk=1\r\nj=2\r\n"},
        {"section after a last line ending in a lone CR", "[a]\r\nk=1\r", "b", "j",
         "[a]\r\nk=1\r\n[b]\r\nj=2\r\n"},
        {"key in a section whose header ends in a lone CR", "[a]\r", "a", "j", "[a]\r\nj=2\r\n"},
        {"the same in a file of LF line ends", "[a]\nk=1\r", "a", "j", "[a]\nk=1\r\nj=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(m_ini, c.before);
        ASSERT_TRUE(WriteProfileString(m_ini, c.section, c.key, "2"));
        EXPECT_EQ(ReadRaw(m_ini), c.after);
        EXPECT_EQ(read(c.section, c.key), "2");
        // The neighbour must still read "1" where the case had it, and as nothing where it did
        // not.
        EXPECT_EQ(read("a", "k"), c.before.find("k=1") != std::string::npos ? "1" : "");
    }
}

TEST_F(ProfileFileTest, ReadsAsTheSettingsServiceDoes) {
    // The lines cover blanks around names and values, quotes, a second "=", a line without one,
    // and a repeated section. The last header is B0 41, whose second byte equals the letter "A";
    // folding case byte by byte would turn it into B0 61, another character, and the two lookups
    // at the end of the cases tell them apart.
    WriteRaw(m_ini, "orphan=before any section\r\n"
                    "[Fonts]\r\n"
                    "  Size \t=\t 12  \r\n"
                    ";Color=255\r\n"
                    "Name=\"Noto Sans\"\r\n"
                    "Quote='single'\r\n"
                    "Half=\"open\r\n"
                    "Formula=a=b=c\r\n"
                    "Bare\r\n"
                    "Empty=\r\n"
                    "[ Spaced ]\n"
                    "x=lf line end\n"
                    "[Fonts]\r\n"
                    "Size=99\r\n"
                    "Later=only in the second copy\r\n"
                    "[\xB0\x41]\r\n"
                    "k=trail byte section\r\n");
    // The result is an empty string both for a key that is absent and for one that is empty, so a
    // caller cannot tell them apart by it.
    struct Case {
        std::string section, key, expected;
    };
    const Case cases[] = {
        {"Fonts", "Size", "12"},
        {"FONTS", "size", "12"}, // ASCII case ignored; the first section wins
        {"Fonts", "Color", ""},  // a comment is not a key
        {"Fonts", ";Color", ""},
        {"Fonts", "Name", "Noto Sans"}, // enclosing quotes dropped
        {"Fonts", "Quote", "single"},
        {"Fonts", "Half", "\"open"},
        {"Fonts", "Formula", "a=b=c"},
        {"Fonts", "Bare", ""},
        {"Fonts", "Empty", ""},
        {"Fonts", "Later", ""}, // only the first of two same-named sections is read
        {"Spaced", "x", "lf line end"},
        {"Fonts", "Missing", ""},
        {"Missing", "Size", ""},
        {"", "orphan", ""},
        {"Fonts", "", ""},
        {GbkToUtf8("\xB0\x41"), "k", "trail byte section"},
        {GbkToUtf8("\xB0\x61"), "k", ""}, // a second byte in the file is no letter to fold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.section << "] " << c.key);
        EXPECT_EQ(read(c.section, c.key), c.expected);
    }
    EXPECT_EQ(ReadProfileString(m_dir.path() + "/missing.ini", "Fonts", "Size"), "");
    EXPECT_EQ(ReadProfileString(m_dir.path(), "Fonts", "Size"), "") << "a directory reads as nothing";
}

TEST_F(ProfileFileTest, CutsLongValuesToTheBuffer) {
    struct Case {
        const char* name;
        std::string value, expected;
    };
    // A read returns at most 10239 bytes, counted as stored in the file. "中" takes two there:
    // after 10238 bytes it would end at 10240 and is dropped whole, after 10237 it ends at 10239
    // and stays, and the "y" behind it is cut.
    const std::string limit(10239, 'x');
    const Case cases[] = {
        {"fits exactly", limit, limit},
        {"one byte over", limit + "y", limit},
        {"far over", std::string(50000, 'z'), std::string(10239, 'z')},
        {"a character across the cut", std::string(10238, 'x') + "中", std::string(10238, 'x')},
        {"a character ending at the cut", std::string(10237, 'x') + "中" + "y",
         std::string(10237, 'x') + "中"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The write itself succeeds at any of these lengths; the cut shows when the value is read.
        ASSERT_TRUE(WriteProfileString(m_ini, "s", "k", c.value));
        EXPECT_EQ(read("s", "k"), c.expected);
    }
}

TEST_F(ProfileFileTest, RefusesWhatAnIniLineCannotHoldAndLeavesTheFile) {
    const std::string original = "[s]\r\nk=1\r\n";
    WriteRaw(m_ini, original);
    struct Case {
        const char* name;
        std::string section, key, value;
    };
    // Each text would change the meaning of the file if written as it is: "a=b" would read back as
    // key "a", ";k" as a comment, and the value with a line break would open a section named
    // "evil".
    const Case cases[] = {
        {"empty section", "", "k", "v"},
        {"empty key", "s", "", "v"},
        {"bracket in section", "a]b", "k", "v"},
        {"equals in key", "s", "a=b", "v"},
        {"comment key", "s", ";k", "v"},
        {"section-like key", "s", "[k", "v"},
        {"line break in value", "s", "k", "1\r\n[evil]"},
        {"line break in key", "s", "a\nb", "v"},
        {"line break in section", "s\n", "k", "v"},
        // A NUL byte the state files' codec keeps as an escape (U+DC00).
        {"NUL in value", "s", "k", DecodeStateText(std::string("1\0", 2))},
        {"NUL in section", DecodeStateText(std::string("\0", 1)), "k", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WriteProfileString(m_ini, c.section, c.key, c.value));
        // Compared after each refusal, so the case that touched the file is the one named in the
        // trace.
        EXPECT_EQ(ReadRaw(m_ini), original);
    }
    // The directory is missing, so there is nowhere to create the file, and the write reports
    // failure.
    EXPECT_FALSE(WriteProfileString(m_dir.path() + "/missing/Ebook.ini", "s", "k", "v"));
    EXPECT_FALSE(WriteProfileString(m_dir.path(), "s", "k", "v")) << "a directory is not an INI file";
}

} // namespace
} // namespace tav

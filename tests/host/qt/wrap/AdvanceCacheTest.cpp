// The per-user store of measured characters: what the boxes read back, and
// every way a stored file may be wrong.
#include "host/qt/wrap/AdvanceCache.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/qt/wrap/QtTextBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

using tav::CharMetrics;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class AdvanceCacheTest : public ::testing::Test {
protected:
    // A Chinese paragraph that wraps over several lines of a 200-pixel box.
    const std::string m_text = [] {
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += "国家的人们。";
        return text;
    }();

    std::string dir() const { return m_dir.path().toStdString(); }
    std::string keyFor(const std::string& face, int points) const {
        return tav::AdvanceCacheKey(tav::MakeFont(face, points));
    }
    std::string pathFor(const std::string& face, int points) const {
        return tav::AdvanceCachePath(dir(), keyFor(face, points));
    }

    // The text's line count in boxes reading the cache directory (or none).
    int lineCount(bool withCache, const std::string& face = "宋体", int points = 10, double ratio = 1) {
        tav::QtTextBoxes boxes(0, withCache ? dir() : std::string());
        boxes.setPixelRatio(ratio);
        const tav::BoxId box = boxes.copyTemplate();
        boxes.setWidth(box, 200);
        boxes.setCharFormat(box, face, points, tav::kAutomaticColour);
        boxes.setText(box, m_text);
        return boxes.lineCount(box);
    }

    // Writes the measures of 宋体 10 with 国 made ten times wider.
    void writeWidenedGuo() {
        lineCount(true); // lays out and, going, stores the measures
        const std::string key = keyFor("宋体", 10);
        std::vector<CharMetrics::Known> known = tav::ReadAdvanceCache(pathFor("宋体", 10), key);
        ASSERT_FALSE(known.empty());
        const auto guo = std::find_if(known.begin(), known.end(), [](const auto& k) { return k.c == u'国'; });
        ASSERT_NE(guo, known.end());
        guo->entry.advance *= 10;
        ASSERT_TRUE(tav::WriteAdvanceCache(pathFor("宋体", 10), key, known));
    }

    QTemporaryDir m_dir;
};

TEST_F(AdvanceCacheTest, StoredMeasuresAreWhatTheNextBoxesUse) {
    const int fresh = lineCount(false);
    EXPECT_EQ(lineCount(true), fresh); // writes the file
    EXPECT_EQ(lineCount(true), fresh); // reads it back
    ASSERT_FALSE(tav::ReadAdvanceCache(pathFor("宋体", 10), keyFor("宋体", 10)).empty());

    // A stored measure really is used: a wider 国 takes more lines.
    writeWidenedGuo();
    EXPECT_GT(lineCount(true), fresh);
}

TEST_F(AdvanceCacheTest, AnotherFontOrSizeNeverUsesTheFile) {
    writeWidenedGuo();
    const std::string file = readAll(pathFor("宋体", 10));
    for (const auto& [face, points] : {std::pair{"宋体", 12}, std::pair{"黑体", 10}}) {
        SCOPED_TRACE(points);
        const int fresh = lineCount(false, face, points);
        // Even under the other font's own name, the key inside tells them apart.
        writeAll(pathFor(face, points), file);
        EXPECT_TRUE(tav::ReadAdvanceCache(pathFor(face, points), keyFor(face, points)).empty());
        EXPECT_EQ(lineCount(true, face, points), fresh);
    }
}

// Measures taken for a screen of one ratio are never used on another.
TEST_F(AdvanceCacheTest, AnotherScreenRatioNeverUsesTheFile) {
    writeWidenedGuo();
    const std::string file = readAll(pathFor("宋体", 10));
    const int fresh = lineCount(false);
    ASSERT_GT(lineCount(true), fresh); // the widened file is read at ratio 1
    for (const double ratio : {1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const std::string key = tav::AdvanceCacheKey(tav::MakeFont("宋体", 10), ratio);
        EXPECT_NE(key, keyFor("宋体", 10));
        writeAll(tav::AdvanceCachePath(dir(), key), file);
        EXPECT_TRUE(tav::ReadAdvanceCache(tav::AdvanceCachePath(dir(), key), key).empty());
        EXPECT_EQ(lineCount(true, "宋体", 10, ratio), fresh);
    }
}

TEST_F(AdvanceCacheTest, DamagedFilesAreIgnoredAndRewritten) {
    const int fresh = lineCount(false);
    lineCount(true);
    const std::string path = pathFor("宋体", 10);
    const std::string whole = readAll(path);
    // 国 (U+56FD) made 4 pixels wider in place, the checksum left as it was.
    std::string widened = whole;
    const std::size_t guo = widened.find("\xFD\x56", widened.size() - 4 - 10 * 16);
    ASSERT_NE(guo, std::string::npos);
    widened[guo + 3] = static_cast<char>(widened[guo + 3] + 1);
    std::string badMagic = whole;
    badMagic[0] = 'X';
    const std::pair<const char*, std::string> damages[] = {
        {"empty", ""},
        {"magic only", whole.substr(0, 8)},
        {"cut in the key", whole.substr(0, 40)},
        {"cut in the records", whole.substr(0, whole.size() - 25)},
        {"last byte missing", whole.substr(0, whole.size() - 1)},
        {"a byte changed", widened},
        {"another magic", badMagic},
        {"a byte too many", whole + "x"},
    };
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        writeAll(path, bytes);
        EXPECT_TRUE(tav::ReadAdvanceCache(path, keyFor("宋体", 10)).empty());
        EXPECT_EQ(lineCount(true), fresh); // measured afresh, and the file written anew
        EXPECT_EQ(readAll(path), whole);
    }
}

TEST_F(AdvanceCacheTest, FileDisagreeingWithTheFontAsItRendersNowIsIgnored) {
    const int fresh = lineCount(false);
    lineCount(true);
    const std::string key = keyFor("宋体", 10);
    std::vector<CharMetrics::Known> known = tav::ReadAdvanceCache(pathFor("宋体", 10), key);
    // Other hinting would change the probes along with every other glyph.
    for (CharMetrics::Known& k : known)
        k.entry.advance += 64;
    ASSERT_TRUE(tav::WriteAdvanceCache(pathFor("宋体", 10), key, known));
    EXPECT_EQ(lineCount(true), fresh);
}

TEST_F(AdvanceCacheTest, TwoWritersAtOnceLeaveOneWholeFile) {
    const std::string key = keyFor("宋体", 10);
    const std::string path = pathFor("宋体", 10);
    // Two tables of different lengths, so a mix of both shows.
    std::vector<CharMetrics::Known> small(300), large(6000);
    for (std::size_t i = 0; i < large.size(); ++i) {
        CharMetrics::Known& k = i < small.size() ? small[i] : large[i];
        k.c = static_cast<char16_t>(0x4E00 + i);
        k.entry.advance = 832;
        k.entry.kind = CharMetrics::Plain;
        if (i < small.size())
            large[i] = k;
    }
    const auto writer = [&](const std::vector<CharMetrics::Known>& known) {
        for (int i = 0; i < 40; ++i)
            tav::WriteAdvanceCache(path, key, known);
    };
    std::thread a(writer, std::cref(small)), b(writer, std::cref(large));
    std::size_t readsWhileWriting = 0;
    for (int i = 0; i < 200; ++i) {
        const std::size_t n = tav::ReadAdvanceCache(path, key).size();
        if (n != 0) {
            EXPECT_TRUE(n == small.size() || n == large.size()) << n;
            ++readsWhileWriting;
        }
    }
    a.join();
    b.join();
    const std::size_t n = tav::ReadAdvanceCache(path, key).size();
    EXPECT_TRUE(n == small.size() || n == large.size()) << n;
    // No temporary file is left behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << readsWhileWriting;
}

// The cache is the program's own file: a link in its place (another user's
// trick, or an old layout) is replaced, and what it names is never written.
TEST_F(AdvanceCacheTest, ALinkInPlaceOfTheFileIsReplacedNotItsTarget) {
    QTemporaryDir elsewhere;
    const std::string victim = elsewhere.path().toStdString() + "/precious.txt";
    writeAll(victim, "the user's own text");
    const std::string path = pathFor("宋体", 10);
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    lineCount(true); // lays out and stores the measures
    EXPECT_EQ(readAll(victim), "the user's own text");
    EXPECT_FALSE(QFileInfo(QString::fromStdString(path)).isSymLink());
    EXPECT_FALSE(tav::ReadAdvanceCache(path, keyFor("宋体", 10)).empty());
}

TEST_F(AdvanceCacheTest, CacheDirectoryFollowsXdgThenHome) {
    const QByteArray xdg = qgetenv("XDG_CACHE_HOME"), home = qgetenv("HOME");
    qputenv("XDG_CACHE_HOME", "/x/cache");
    qputenv("HOME", "/home/reader");
    EXPECT_EQ(tav::DefaultAdvanceCacheDirectory(), "/x/cache/Tavrelo");
    qputenv("XDG_CACHE_HOME", "relative/cache"); // ignored, as XDG asks
    EXPECT_EQ(tav::DefaultAdvanceCacheDirectory(), "/home/reader/.cache/Tavrelo");
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("HOME");
    EXPECT_EQ(tav::DefaultAdvanceCacheDirectory(), "");
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_CACHE_HOME", xdg);
    restore("HOME", home);
}

} // namespace

// The wrapping boxes through the TextBoxes interface, as the loader, the page
// painter and the page finder use them.
#include "host/qt/wrap/QtTextBoxes.h"
#include "MixedText.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/text/GbkCodec.h"
#include "host/text/Unicode.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using tav::BoxId;

// Line starts and search results are offsets in UTF-16 units, while texts go in and come out as
// UTF-8, so the tests convert before they index or compare.
std::u16string Utf16(const std::string& text) {
    return tav::Utf8ToUtf16(text);
}
std::string Utf8(const std::string& text) {
    return text;
}

// GoogleTest builds a new fixture for each test, so each one starts with a QtTextBoxes of its own,
// and the box numbers of one test do not carry over to another.
class QtTextBoxesTest : public ::testing::Test {
protected:
    // Width and format are set before the text, so the text meets its final settings at once. The
    // tests in this fixture pass UTF-8, and compare the results with the same bytes taken through
    // Utf8ToUtf16.
    BoxId makeBox(const std::string& gbkText, int width = 392, const std::string& face = "宋体",
                  int points = 10) {
        const BoxId box = m_boxes.copyTemplate();
        m_boxes.setWidth(box, width);
        m_boxes.setCharFormat(box, face, points, tav::kAutomaticColour);
        m_boxes.setVisible(box, true);
        m_boxes.setText(box, gbkText);
        return box;
    }

    std::vector<std::string> lines(BoxId box) {
        std::vector<std::string> result;
        for (int k = 0; k < m_boxes.lineCount(box); ++k)
            result.push_back(m_boxes.lineText(box, k));
        return result;
    }

    tav::QtTextBoxes m_boxes;
};

TEST_F(QtTextBoxesTest, EmptyBoxHasOneEmptyLine) {
    const BoxId fresh = m_boxes.copyTemplate();
    EXPECT_EQ(m_boxes.lineCount(fresh), 1);
    EXPECT_EQ(m_boxes.lineText(fresh, 0), "");

    // A box that has held text must come back to the same state as a fresh one: one empty line,
    // not zero lines and not the old ones.
    const BoxId emptied = makeBox("甲乙丙");
    m_boxes.setText(emptied, "");
    EXPECT_EQ(m_boxes.lineCount(emptied), 1);
    EXPECT_EQ(m_boxes.lineText(emptied, 0), "");
}

TEST_F(QtTextBoxesTest, UnknownBoxAnswersNothing) {
    makeBox("甲");
    // These numbers must differ from that of the one box made above. A count of 0 tells an unknown
    // box from an empty one, which has one line.
    for (BoxId unknown : {0, -1, 2, 1000}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(m_boxes.lineCount(unknown), 0);
        EXPECT_EQ(m_boxes.lineText(unknown, 0), "");
        EXPECT_EQ(m_boxes.findText(unknown, "甲"), -1);
        EXPECT_EQ(m_boxes.lineOfOffset(unknown, 0), -1);
    }
}

TEST_F(QtTextBoxesTest, ParagraphBreaksEndLinesAndBelongToNone) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A break at the end opens one more, empty line, so two CR LF pairs give three lines. CR LF
    // counts once, but CR CR and LF CR LF are two breaks each. Spaces at either end of a line stay
    // in its text.
    const Case cases[] = {
        {"甲乙\r\n丙", {"甲乙", "丙"}},   {"甲乙\n丙", {"甲乙", "丙"}},     {"甲乙\r丙", {"甲乙", "丙"}},
        {"甲\r\n", {"甲", ""}},           {"\r\n\r\n", {"", "", ""}},       {"甲\r\r乙", {"甲", "", "乙"}},
        {"甲\n\r\n乙", {"甲", "", "乙"}}, {"  a  \r\n b", {"  a  ", " b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        // At 800 pixels these short texts do not wrap, so the paragraph breaks alone make the
        // lines.
        const BoxId box = makeBox(c.text, 800);
        EXPECT_EQ(lines(box), c.lines);
        // One line before the first and one past the last: both read as empty text.
        EXPECT_EQ(m_boxes.lineText(box, -1), "");
        EXPECT_EQ(m_boxes.lineText(box, m_boxes.lineCount(box)), "");
    }
}

TEST_F(QtTextBoxesTest, WrappedLinesRebuildTheTextWithoutLoss) {
    const std::string text = std::string(tav::test::MixedText(3, 200));
    const BoxId box = makeBox(text, 200);
    // Joining each paragraph's lines must give the text back, breaks aside.
    std::u16string joined;
    for (const std::string& line : lines(box))
        joined += Utf16(line);
    std::u16string expected = Utf16(text);
    // Line texts leave the break characters out, so they are taken out of the expected text too.
    // Nothing else may differ, spaces at a wrap included.
    std::erase_if(expected, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    EXPECT_EQ(joined, expected);
    // The generator makes at most 200 paragraphs, so more than 200 lines means that some
    // paragraphs did wrap.
    EXPECT_GT(m_boxes.lineCount(box), 200);
}

TEST_F(QtTextBoxesTest, NoLineStartsWithClosingNorEndsWithOpeningPunctuation) {
    const std::u16string closing = u"，。、！？」』）》：；”";
    const std::u16string opening = u"「『（《“";
    // Each mark after 1 to 16 ideographs, so that it meets every line end.
    std::u16string text;
    // The 17 marks with 16 positions each make 272 paragraphs. A full run of ideographs follows
    // the mark, so that there is text to wrap after it.
    for (char16_t mark : closing + opening)
        for (std::size_t before = 1; before <= 16; ++before) {
            const std::u16string run = u"天地人心风云雨雪山水花鸟虫鱼日月";
            text += run.substr(0, before) + mark + run + u"\r\n";
        }
    const BoxId box = makeBox(tav::Utf16ToUtf8(text), 160);
    int wrapped = 0;
    for (std::int32_t start : m_boxes.lineStarts(box)) {
        const auto s = static_cast<std::size_t>(start);
        // The test for 0 comes first because text[s - 1] needs a character before it. The text
        // ends in a break, so its last line is empty and starts at text.size(), where there is no
        // character to check.
        if (s == 0 || text[s - 1] == u'\n' || s == text.size())
            continue; // a paragraph's first line
        ++wrapped;
        // A line start is checked from both sides: the character it begins with must not be a
        // closing mark, and the one before it, the last of the previous line, must not be an
        // opening one.
        EXPECT_EQ(closing.find(text[s]), std::u16string::npos) << "line at " << s;
        EXPECT_EQ(opening.find(text[s - 1]), std::u16string::npos) << "line before " << s;
    }
    // Without this count the test would also pass if nothing had wrapped and the loop had checked
    // no line.
    EXPECT_GT(wrapped, 300);
}

TEST_F(QtTextBoxesTest, LatinWordsStayWholeUnlessLongerThanALine) {
    const auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    std::u16string words;
    for (int i = 0; i < 20; ++i)
        words += u"中文 alpha beta gamma delta epsilon, zeta (eta) theta-iota kappa. ";
    // With a Chinese character on either side, the 200 letters form one word that cannot fit on a
    // line of this box and has to be cut.
    const std::u16string tooLong = u"中" + std::u16string(200, u'w') + u"中";
    struct Case {
        std::u16string text;
        bool wordsWhole;
    };
    const Case cases[] = {{words, true}, {tooLong, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wordsWhole);
        const BoxId box = makeBox(tav::Utf16ToUtf8(c.text), 150);
        const std::vector<std::int32_t> starts = m_boxes.lineStarts(box);
        EXPECT_GT(starts.size(), 5u);
        int splitWords = 0;
        // Begins at the second line, since the first has no character before it. These texts hold
        // no paragraph breaks, so each later start is a wrap and s - 1 is the last character of
        // the line above.
        for (std::size_t k = 1; k < starts.size(); ++k) {
            const auto s = static_cast<std::size_t>(starts[k]);
            // Adds 1 when the wrap has a letter on both sides, that is, when it cuts a word. A
            // wrap after the hyphen of theta-iota adds 0, as the hyphen is no letter.
            splitWords += isLetter(c.text[s - 1]) && isLetter(c.text[s]);
        }
        if (c.wordsWhole) {
            EXPECT_EQ(splitWords, 0);
        } else {
            EXPECT_GT(splitWords, 3);
        }
    }
}

// What a line needs on the canvas: its advance without trailing spaces, plus
// the overhang of its last glyph.
double InkWidth(const QFontMetricsF& metrics, std::u16string line) {
    // Spaces at the end leave no ink, so they may run past the wrap width without harm. isSpace
    // also takes the ideographic space.
    while (!line.empty() && QChar(line.back()).isSpace())
        line.pop_back();
    if (line.empty())
        return 0;
    const QString text = QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size()));
    // A negative right bearing means that the glyph reaches past its advance: -1.5 adds 1.5 to the
    // width. A positive one is white space inside the advance and adds 0, so it does not make the
    // line look narrower.
    return metrics.horizontalAdvance(text) + std::max(0.0, -metrics.rightBearing(QChar(line.back())));
}

TEST_F(QtTextBoxesTest, EveryLineFitsTheWrapWidth) {
    const std::string text = std::string(tav::test::MixedText(11, 300));
    for (const char* face : {"宋体", "微软雅黑", "Arial"})
        for (int width : {60, 200, 392}) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(width));
            const std::string gbkFace = std::string(face);
            const BoxId box = makeBox(text, width, gbkFace, 12);
            // The measuring font must have the face and size the box was given, or the widths
            // below would say nothing about its lines.
            const QFontMetricsF metrics(tav::MakeFont(gbkFace, 12));
            // The box wraps at less than its full width: its inner margins come off first.
            const int wrap = width - tav::QtTextBoxes::kInnerMargins;
            for (int k = 0; k < m_boxes.lineCount(box); ++k) {
                const std::u16string line = Utf16(m_boxes.lineText(box, k));
                if (line.size() > 1) { // one character wider than the box cannot be helped
                    // The small allowance takes up rounding in the floating-point widths, so that
                    // a line which exactly fills the width passes.
                    ASSERT_LE(InkWidth(metrics, line), wrap + 1e-9) << "line " << k;
                }
            }
        }
}

// Draws each line as a page would and looks at the pixels, where the test above relies on font
// metrics. The box is 8 pixels narrower than the canvas, and the text starts at x = 18.
TEST_F(QtTextBoxesTest, LinesDrawnAtX18EndInsideTheCanvas) {
    const int canvasWidth = 400;
    const BoxId box = makeBox(std::string(tav::test::MixedText(5, 150)), canvasWidth - 8);
    const QFont font = tav::MakeFont("宋体", 10);
    // The image is 40 pixels wider than the canvas, so ink that runs over the edge lands in
    // columns 400 to 439, where it can be seen, instead of being clipped.
    QImage image(canvasWidth + 40, 30, QImage::Format_ARGB32);
    int drawn = 0;
    for (int k = 0; k < m_boxes.lineCount(box); ++k) {
        const std::string line = m_boxes.lineText(box, k);
        if (line.find('	') != std::string::npos)
            continue; // tab stops count from the canvas edge when drawn
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(18, 20), QString::fromUtf8(line));
        // Drawing is finished before the pixels are read.
        painter.end();
        ++drawn;
        for (int x = canvasWidth; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                ASSERT_EQ(image.pixel(x, y), QColor(Qt::white).rgb())
                    << "line " << k << " inks x = " << x << ": " << Utf8(line);
    }
    // Lines with tabs are skipped, so this makes sure that enough others were really drawn and
    // checked.
    EXPECT_GT(drawn, 100);
}

TEST_F(QtTextBoxesTest, FindTextGivesTheFirstOccurrenceAndItsLine) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "　　第" + std::to_string(i) +
                "段，天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。寒来暑往，秋收冬藏。\r\n";
    text += "Marker marker";
    const BoxId box = makeBox(text, 200);
    const std::u16string units = Utf16(text);

    struct Case {
        std::string needle;
        int offset; // -1: absent
    };
    // The first needle is at 2, behind the two ideographic spaces of its paragraph. Paragraphs are
    // numbered 0 to 39, so number 40 is absent. An empty needle counts as not found, unlike in
    // std::u16string::find, which would give 0.
    const Case cases[] = {
        {"第0段", 2},
        {"第17段", static_cast<int>(units.find(u"第17段"))},
        {"秋收冬藏", static_cast<int>(units.find(u"秋收冬藏"))}, // the first of forty
        {"marker", static_cast<int>(units.find(u"marker"))},     // case counts
        {"MARKER", -1},
        {"第40段", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.needle));
        const int offset = m_boxes.findText(box, c.needle);
        // Stops the test on a mismatch, since the code below uses the offset as an index into the
        // lines.
        ASSERT_EQ(offset, c.offset);
        if (offset < 0)
            continue;
        // The line holding the offset shows the text found there.
        const int line = m_boxes.lineOfOffset(box, offset);
        const std::vector<std::int32_t> starts = m_boxes.lineStarts(box);
        ASSERT_GE(line, 0);
        ASSERT_LT(line, static_cast<int>(starts.size()));
        EXPECT_LE(starts[static_cast<std::size_t>(line)], offset);
        const std::u16string shown = Utf16(m_boxes.lineText(box, line));
        const std::u16string needle = Utf16(c.needle);
        // Only the first character is compared, because the text found may wrap and go on in the
        // next line.
        EXPECT_EQ(shown.substr(static_cast<std::size_t>(offset - starts[static_cast<std::size_t>(line)]), 1),
                  needle.substr(0, 1));
    }
}

TEST_F(QtTextBoxesTest, LineOfOffsetKeepsBreaksWithTheirLineAndClampsTheEnds) {
    const BoxId box = makeBox("甲乙\r\n丙丁\r\n", 800);
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 0},  {3, 0},
                                         {4, 1},  {7, 1}, {8, 2}, {100, 2}};
    for (auto [offset, line] : cases) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(m_boxes.lineOfOffset(box, offset), line);
    }
}

TEST_F(QtTextBoxesTest, LineTextStopsAt8187Characters) {
    // The first length just reaches the limit and must come back whole; the second goes past it
    // and is cut.
    for (std::size_t length : {std::size_t{8187}, std::size_t{9000}}) {
        SCOPED_TRACE(length);
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += "中";
        // The huge width keeps even 9000 characters on one line, so that the limit on a line's
        // text is met and not a wrap.
        const BoxId box = makeBox(text, 10'000'000);
        ASSERT_EQ(m_boxes.lineCount(box), 1);
        // Each character is three bytes in UTF-8, so the limit is 24,561 bytes here: it counts
        // characters, not bytes.
        EXPECT_EQ(m_boxes.lineText(box, 0), text.substr(0, 3 * 8187));
    }
}

TEST_F(QtTextBoxesTest, TextEndsAtItsFirstNulByte) {
    // The NUL is joined on as a string of length 1, because a literal converted to std::string
    // would end there. Everything behind it is dropped, the paragraph break included, so one line
    // is left and the search finds nothing.
    const BoxId box = makeBox(std::string("甲乙") + std::string(1, '\0') + "丙\r\n丁");
    EXPECT_EQ(lines(box), std::vector<std::string>{"甲乙"});
    EXPECT_EQ(m_boxes.findText(box, "丙"), -1);
}

TEST_F(QtTextBoxesTest, WidthAndFontChangesLayTheTextOutAgain) {
    const std::string text = std::string(tav::test::MixedText(8, 60));
    const BoxId box = makeBox(text, 392);
    const std::vector<std::int32_t> wide = m_boxes.lineStarts(box);

    // Only the colour differs from the format makeBox set.
    m_boxes.setCharFormat(box, "宋体", 10, 0x0000FF);
    EXPECT_EQ(m_boxes.lineStarts(box), wide) << "the colour moves no break";

    m_boxes.setWidth(box, 200);
    const std::vector<std::int32_t> narrow = m_boxes.lineStarts(box);
    EXPECT_GT(narrow.size(), wide.size());

    m_boxes.setCharFormat(box, "宋体", 14, tav::kAutomaticColour);
    // Compared at the same width of 200, so the larger font alone must account for the extra
    // lines.
    EXPECT_GT(m_boxes.lineStarts(box).size(), narrow.size());

    // Back to the first format gives the first lines.
    m_boxes.setCharFormat(box, "宋体", 10, tav::kAutomaticColour);
    // Both settings must be back before the comparison: at this point the font is the first one
    // again, but the width is still 200.
    m_boxes.setWidth(box, 392);
    EXPECT_EQ(m_boxes.lineStarts(box), wide);
}

// Boxes laid out on workers, on the caller's thread while it waits, or only
// there: the same lines, also when text and width change under a running layout.
TEST_F(QtTextBoxesTest, HugeFontSizesLayOutAtTheLargestSize) {
    // 49,152 points used to crash inside the font engine.
    const BoxId huge = makeBox("甲乙丙丁戊己庚辛\r\nabc", 392, "宋体", 49152);
    // Sizes above 200 points are brought down to 200, so both boxes must wrap alike.
    const BoxId largest = makeBox("甲乙丙丁戊己庚辛\r\nabc", 392, "宋体", 200);
    EXPECT_EQ(lines(huge), lines(largest));
    // The text has two paragraphs, so a third line shows that the size was really applied and made
    // the text wrap.
    EXPECT_GT(m_boxes.lineCount(huge), 2);
}

TEST(QtTextBoxesThreads, LinesDoNotDependOnWhichThreadLaysOut) {
    std::vector<std::string> chunks;
    for (int i = 0; i < 8; ++i)
        chunks.push_back(std::string(tav::test::MixedText(100 + i, 400)));

    std::vector<std::vector<std::int32_t>> expected;
    {
        // With no workers the layout runs on the calling thread, which gives the lines the other
        // runs are measured against.
        tav::QtTextBoxes alone(0);
        for (const std::string& chunk : chunks) {
            const BoxId box = alone.copyTemplate();
            alone.setWidth(box, 300);
            alone.setCharFormat(box, "宋体", 10, tav::kAutomaticColour);
            alone.setText(box, chunk);
            expected.push_back(alone.lineStarts(box));
        }
    }
    for (int workers : {1, 2}) {
        SCOPED_TRACE(workers);
        tav::QtTextBoxes boxes(workers);
        std::vector<BoxId> ids;
        for (const std::string& chunk : chunks) {
            const BoxId box = boxes.copyTemplate();
            boxes.setCharFormat(box, "宋体", 10, tav::kAutomaticColour);
            // Starts at a width other than the final 300, so a layout begun with the early
            // settings would have different lines. Only the last text and the last width may show
            // in the result.
            boxes.setWidth(box, 500);
            boxes.setText(box, chunks.back()); // replaced while it may be running
            boxes.setText(box, chunk);
            boxes.setWidth(box, 300);
            ids.push_back(box);
        }
        // Read only after all boxes are filled, so that several layouts can be waiting or running
        // when the first answer is asked for.
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(boxes.lineStarts(ids[i]), expected[i]) << "box " << i;
    }
}

} // namespace

// Boxes given a source keep their lines and let their texts go, but for the
// few read last; a line's text comes back from the source as it was.
class BoxesWithSources : public ::testing::Test {
protected:
    // Lays every chunk out in boxes without a source and on this thread, and keeps the line starts
    // and line texts as the answers the tests expect.
    void SetUp() override {
        for (int i = 0; i < 8; ++i)
            m_chunks.push_back(tav::test::MixedText(200 + i, 300));
        tav::QtTextBoxes alone(0);
        for (const std::string& chunk : m_chunks) {
            const BoxId box = fill(alone, chunk, {});
            m_lines.push_back(alone.lineStarts(box));
            std::vector<std::string> texts;
            for (int k = 0; k < alone.lineCount(box); ++k)
                texts.push_back(alone.lineText(box, k));
            m_texts.push_back(texts);
        }
    }
    // The source goes in together with the text it can give back later. Width and format come
    // first here too, and must stay the same for all boxes, as the expected lines were made with
    // them.
    static BoxId fill(tav::QtTextBoxes& boxes, const std::string& text, tav::TextSource source) {
        const BoxId box = boxes.copyTemplate();
        boxes.setWidth(box, 300);
        boxes.setCharFormat(box, "宋体", 10, tav::kAutomaticColour);
        boxes.setText(box, text, tav::TextEncoding::Utf8, std::move(source));
        return box;
    }
    // A source that gives chunk i and counts its calls.
    tav::TextSource sourceOf(std::size_t i) {
        // The function refers to the fixture's chunks and counter and holds no copy, so the
        // fixture must outlive the boxes that keep it. It fills the string it is handed and
        // returns true for success.
        return [this, i](std::string& bytes) {
            ++m_asked;
            bytes = m_chunks[i];
            return true;
        };
    }

    std::vector<std::string> m_chunks;
    std::vector<std::vector<std::int32_t>> m_lines;
    std::vector<std::vector<std::string>> m_texts;
    int m_asked = 0;
};

TEST_F(BoxesWithSources, KeepTheirLinesAndOnlyTheTextsReadLast) {
    for (int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        // Counted anew for each number of workers, as the fixture is shared by both rounds.
        m_asked = 0;
        tav::QtTextBoxes boxes(workers);
        std::vector<BoxId> ids;
        for (std::size_t i = 0; i < m_chunks.size(); ++i)
            ids.push_back(fill(boxes, m_chunks[i], sourceOf(i)));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Asking for the line starts comes first, because it needs the layout to be done;
            // after that the box must have let its text go.
            EXPECT_EQ(boxes.lineStarts(ids[i]), m_lines[i]) << "box " << i;
            EXPECT_FALSE(boxes.holdsText(ids[i])) << "box " << i;
        }
        EXPECT_EQ(m_asked, 0) << "laid out from the bytes given";
        // Read from the end back to the start, and the middle once more.
        for (const std::size_t i : {7u, 6u, 5u, 4u, 3u, 2u, 1u, 0u, 4u}) {
            for (int k = 0; k < boxes.lineCount(ids[i]); ++k)
                ASSERT_EQ(boxes.lineText(ids[i], k), m_texts[i][static_cast<std::size_t>(k)])
                    << i << ":" << k;
            const auto holding =
                std::count_if(ids.begin(), ids.end(), [&](BoxId id) { return boxes.holdsText(id); });
            EXPECT_LE(holding, static_cast<long>(tav::QtTextBoxes::kRecentTexts));
        }
        // Eight boxes and a second visit to box 4 make nine. That visit comes after boxes 3, 2, 1
        // and 0, so the count holds only while kRecentTexts is at most 4. All lines of one visit
        // share a single fetch.
        EXPECT_EQ(m_asked, 9) << "each chunk taken once a visit";
        // The page's chunks stay: reading them again asks nothing.
        boxes.lineText(ids[4], 0);
        EXPECT_EQ(m_asked, 9);
        // Search and a new width work from the source too.
        const std::string word = m_texts[6][2].substr(0, 6);
        // Box 6 was read near the beginning and has lost its text since, so the search has to
        // fetch it again.
        EXPECT_GE(boxes.findText(ids[6], word), 0);
        // Goes to 301 and back, because setting 300 alone would change nothing and prove no new
        // layout.
        boxes.setWidth(ids[5], 300 + 1);
        boxes.setWidth(ids[5], 300);
        EXPECT_EQ(boxes.lineStarts(ids[5]), m_lines[5]);
    }
}

// The lines were laid out from the text first given, so a source that later fails or gives other
// bytes must not have its text shown against them. The line count stays, and the texts read as
// empty.
TEST_F(BoxesWithSources, ATextTheSourceCannotGiveReadsAsEmptyLines) {
    const struct {
        const char* what;
        bool gives;
        std::string bytes;
    } cases[] = {
        {"the source fails", false, ""},
        {"the source gives another text (a file changed)", true, "另一本书的文字。\r\n"},
        {"the source gives a text as long, with a character changed", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tav::QtTextBoxes boxes(0);
        int asked = 0;
        std::string other = c.bytes;
        // Empty bytes with gives set stand for the third case, whose text is made here from the
        // chunk itself.
        if (c.gives && other.empty()) {
            other = m_chunks[0];
            // Flipping the lowest bit turns one digit into its neighbour, such as 2 into 3, so the
            // length stays the same and a comparison of lengths could not tell. The chunk must
            // contain an ASCII digit for this.
            other[other.find_first_of("0123456789")] ^= 1;
        }
        const BoxId box = fill(boxes, m_chunks[0], [&](std::string& bytes) {
            ++asked;
            bytes = other;
            return c.gives;
        });
        ASSERT_EQ(boxes.lineCount(box), static_cast<int>(m_lines[0].size()));
        EXPECT_EQ(boxes.lineText(box, 0), "");
        EXPECT_EQ(boxes.lineText(box, 3), "");
        EXPECT_EQ(boxes.findText(box, m_texts[0][1]), -1);
        EXPECT_EQ(boxes.lineCount(box), static_cast<int>(m_lines[0].size())) << "the lines stay";
        // Two line texts and a search were asked for, yet the source was called once: the box
        // remembers that it got no usable text.
        EXPECT_EQ(asked, 1) << "not asked again";
    }
}

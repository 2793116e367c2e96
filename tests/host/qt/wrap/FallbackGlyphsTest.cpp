// Characters the reader's faces lack come from other installed fonts: emoji,
// Hangul, CJK Extension B, half-width katakana and Latin-1 each get a real
// glyph where the canvas draws them (no .notdef box, no "?"), emoji in colour,
// and the wrapping boxes measure those glyphs as they are drawn.
#include "LayoutReference.h"
#include "host/qt/wrap/CharMetrics.h"
#include "host/qt/wrap/LineBreaker.h"
#include "host/qt/wrap/QtFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

const QString kLine = QStringLiteral(u"他笑😂❤️，한국어𠮷𡈽ｶﾀｶﾅ½naïve。");

// The face the reader starts with, and the others the settings offer.
struct Face {
    const char* name;
    std::string face;
};
const Face kFaces[] = {{"宋体", "宋体"}, {"微软雅黑", "微软雅黑"}, {"Arial", "Arial"}};

// Draws text as the canvas does: one drawText call on an RGB32 image.
QImage Draw(const QFont& font, const QString& text) {
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(10, 40), text);
    return image;
}

// The primary font's .notdef glyph, the box a missing character would show.
QImage DrawNotdef(const QFont& font) {
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QGlyphRun box;
    box.setRawFont(QRawFont::fromFont(font));
    box.setGlyphIndexes({0});
    box.setPositions({QPointF(0, 0)});
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(10, 40), box);
    return image;
}

int InkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    return inked;
}

// Pixels whose channels differ widely: colour, which black text never has.
int ColouredPixels(const QImage& image) {
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
            coloured += high - low > 80;
        }
    return coloured;
}

TEST(FallbackGlyphs, EveryCharacterIsDrawnWithARealGlyph) {
    for (const Face& f : kFaces)
        for (int points : {9, 14}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(points) + " pt");
            const QFont font = tav::MakeFont(f.face, points);
            QTextLayout layout(kLine, font);
            layout.beginLayout();
            layout.createLine().setLineWidth(1e6);
            layout.endLayout();
            const QImage question = Draw(font, QStringLiteral("?"));
            const QImage notdef = DrawNotdef(font);
            ASSERT_GT(InkedPixels(notdef), 0);
            for (qsizetype i = 0; i < kLine.size();) {
                const char32_t c = kLine.at(i).isHighSurrogate()
                                       ? QChar::surrogateToUcs4(kLine.at(i), kLine.at(i + 1))
                                       : kLine.at(i).unicode();
                const qsizetype n = c > 0xFFFF ? 2 : 1;
                const QString character = kLine.mid(i, n);
                i += n;
                if (c == 0xFE0F)
                    continue; // the emoji presentation selector, drawn as nothing
                SCOPED_TRACE(character.toStdString());
                const QList<QGlyphRun> runs = layout.glyphRuns(i - n, n);
                ASSERT_FALSE(runs.empty());
                for (const QGlyphRun& run : runs) {
                    EXPECT_TRUE(run.rawFont().supportsCharacter(c))
                        << run.rawFont().familyName().toStdString();
                    for (const quint32 glyph : run.glyphIndexes())
                        EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString();
                }
                const QImage drawn = Draw(font, character);
                EXPECT_GT(InkedPixels(drawn), 3);
                EXPECT_NE(drawn, question);
                EXPECT_NE(drawn, notdef);
            }
        }
}

TEST(FallbackGlyphs, EmojiAreInColourAndLeaveTheFaceAsItWas) {
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Noto Color Emoji")))
        << "install fonts-noto-color-emoji (scripts/install-deps.sh)";
    for (const Face& f : kFaces) {
        SCOPED_TRACE(f.name);
        const QFont font = tav::MakeFont(f.face, 12);
        for (const QString& emoji :
             {QStringLiteral(u"😂"), QStringLiteral(u"❤️"), QStringLiteral(u"🥰")})
            EXPECT_GT(ColouredPixels(Draw(font, emoji)), 20) << emoji.toStdString();
        // The face draws everything it has, with the metrics it had.
        QFont alone = font;
        alone.setFamilies({QFontInfo(font).family()});
        const QString text = QStringLiteral(u"他说：“Hello, 2024。”");
        EXPECT_EQ(Draw(font, text), Draw(alone, text));
        EXPECT_EQ(QFontMetricsF(font).height(), QFontMetricsF(alone).height());
        EXPECT_EQ(QFontMetricsF(font).ascent(), QFontMetricsF(alone).ascent());
    }
    // A face of which nothing is installed is left to fontconfig, never drawn
    // in the emoji font.
    const QFont missing = tav::MakeFont("No Such Face Installed", 12);
    EXPECT_NE(QFontInfo(missing).family(), QStringLiteral("Noto Color Emoji"));
}

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Lines break where QTextLayout breaks them with the fallback glyphs, and a
// line drawn as the canvas draws it stays inside the wrap width.
TEST(FallbackGlyphs, LinesWithFallbackGlyphsBreakAndFitAsDrawn) {
    const std::u16string line = kLine.toStdU16String();
    const std::u16string chinese = u"天色渐晚，山路弯弯，他说：“走吧。”";
    const std::u16string text = Repeat(chinese + line, 12) + u"\r\n" + Repeat(u"他说½个，" + chinese, 10) +
                                u"\r\n" + Repeat(u"😂😂😂❤️🥰", 40) + u"\r\n" +
                                Repeat(u"한국어 번역 이름 ", 20) + u"\r\n" + Repeat(u"𠮷𡈽", 60) + u"\r\n" +
                                // A word longer than 1,024 characters in a long paragraph, which the
                                // breaker cuts itself with its own measures of each character.
                                Repeat(chinese, 260) + Repeat(u"naïve½ｶﾀｶﾅ", 120) + Repeat(chinese, 10);
    for (const Face& f : kFaces)
        for (int width : {90, 333}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(width) + " px");
            const QFont font = tav::MakeFont(f.face, 12);
            tav::CharMetrics metrics;
            tav::LineBreaker breaker(metrics, font, width);
            std::vector<std::int32_t> starts;
            breaker.breakText(text, starts);
            EXPECT_EQ(starts, tav::test::QTextLayoutLineStarts(text, font, width));

            const QString all = QString::fromStdU16String(text);
            int drawn = 0;
            for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
                QString shown = all.mid(starts[k], starts[k + 1] - starts[k]);
                while (!shown.isEmpty() && shown.back().isSpace())
                    shown.chop(1);
                if (shown.size() < 2)
                    continue; // one character wider than the line cannot be helped
                QImage image(width + 60, 40, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(QPoint(0, 28), shown);
                painter.end();
                ++drawn;
                for (int x = width + 1; x < image.width(); ++x)
                    for (int y = 0; y < image.height(); ++y)
                        ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255))
                            << "line " << k << " inks x = " << x << ": " << shown.toStdString();
            }
            EXPECT_GT(drawn, 20);
        }
}

// The measures kept between runs (AdvanceCache) are keyed by the face and the
// font chosen for Chinese; a glyph from any further fallback font (the emoji
// font, DejaVu Sans) may change when fonts are installed or removed, so the
// characters drawn with one are never kept, and their paragraphs go to the
// full layout.
TEST(FallbackGlyphs, KeptMeasuresComeOnlyFromTheFontsOfTheirKey) {
    const std::u16string symbols = u"❤☺♥✈☀★↔▶☎♫✔⌛⭐";
    for (const Face& f : kFaces) {
        SCOPED_TRACE(f.name);
        const QFont font = tav::MakeFont(f.face, 12);
        const QRawFont own = QRawFont::fromFont(font);
        const QRawFont chinese = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
        int furtherFallbacks = 0;
        for (const char16_t c : symbols)
            furtherFallbacks += !own.supportsCharacter(QChar(c)) && !chinese.supportsCharacter(QChar(c));
        ASSERT_GT(furtherFallbacks, 0) << "no symbol tells anything";

        tav::CharMetrics metrics;
        tav::LineBreaker breaker(metrics, font, 200);
        std::vector<std::int32_t> starts;
        for (const char16_t c : symbols)
            breaker.breakText(std::u16string(u"他说") + c + u"，好。", starts);
        for (const tav::CharMetrics::Known& k : metrics.known()) {
            if (k.entry.kind != tav::CharMetrics::Plain && k.entry.kind != tav::CharMetrics::Space)
                continue;
            EXPECT_TRUE(own.supportsCharacter(QChar(k.c)) || chinese.supportsCharacter(QChar(k.c)))
                << "U+" << std::hex << static_cast<int>(k.c);
        }
    }
}

} // namespace

/*
 * Checks the page drawn with a see-through background, and the settings window's reading controls
 * and face list. The pixel test needs no host: it draws on a canvas, passes the image to
 * PagePixelsWithAlpha and examines the result at several alphas. The window tests queue their
 * steps with whenModalShows and then call runSettingsWindow, which blocks until those steps close
 * the window. They set values through SettingsWindow or in the Qt controls, found by object name,
 * and check that the two sides agree.
 */
#include "host/qt/widgets/PageAlpha.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/widgets/QtHost.h"
#include "host/qt/widgets/QtSettingsWindow.h"
#include "tests/host/qt/QtControlsSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace tav {

namespace {

constexpr Colour kKey = 0x040000;
// Blue is the high byte, so the red part is 0x30, the value the pixel test compares with.
constexpr Colour kDarkBack = 0x363530;
constexpr Colour kText = 0xECECEA;

QRgb rgbOf(Colour c) {
    return qRgb(colourRed(c), colourGreen(c), colourBlue(c));
}

} // namespace

// The tinted page's pixels: the background at its alpha, the text's own
// pixels (and their anti-aliased edges) solid, the key fully transparent.
TEST(TintedPage, TheBackgroundTakesItsAlphaAndTheTextStaysSolid) {
    QtCanvas canvas(nullptr);
    canvas.resize(200, 60);
    canvas.setBackColour(kDarkBack);
    canvas.clear();
    canvas.setTextColour(kText);
    canvas.setFont(FontDesc{.size = 20, .face = "宋体"});
    canvas.writeText(10, 10, "文字清楚");
    // A line in the key colour fills the bottom row, y = 59, to give pixels that must turn into a
    // hole. The count below stops short of that row.
    canvas.setPenColour(kKey);
    canvas.drawLine(0, 59, 199, 59);

    struct Case {
        int alpha;
    } cases[] = {{102}, {26}, {230}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        const QImage shown =
            PagePixelsWithAlpha(canvas.image(), QRect(0, 0, 200, 60), rgbOf(kKey), rgbOf(kDarkBack), c.alpha);
        ASSERT_EQ(shown.size(), QSize(200, 60));
        // The pixels are premultiplied: at alpha 102 the red 0x30 (48) is stored as about 19.
        // Dividing the alpha out again rounds, hence the tolerance of 2 below.
        const QColor back = QColor::fromRgba(qUnpremultiply(shown.pixel(2, 2)));
        EXPECT_EQ(back.alpha(), c.alpha);
        EXPECT_NEAR(back.red(), 0x30, 2);
        EXPECT_EQ(qAlpha(shown.pixel(5, 59)), 0) << "the key stays a hole";
        int solidText = 0, other = 0;
        for (int y = 0; y < 59; ++y)
            for (int x = 0; x < 200; ++x) {
                const QRgb p = shown.pixel(x, y);
                // At alpha 255 a premultiplied pixel equals the plain colour, so it can be
                // compared without conversion.
                if (qAlpha(p) == 255 && p == (rgbOf(kText) | 0xFF000000u))
                    ++solidText;
                else if (qAlpha(p) != 255 && qAlpha(p) != c.alpha)
                    ++other;
            }
        EXPECT_GT(solidText, 50) << "the text is drawn solid";
        EXPECT_EQ(other, 0) << "every pixel is background at its alpha or opaque";
    }
    // 255: the dark page as it always was, every pixel but the key opaque.
    const QImage solid =
        PagePixelsWithAlpha(canvas.image(), QRect(0, 0, 200, 60), rgbOf(kKey), rgbOf(kDarkBack), 255);
    EXPECT_EQ(qAlpha(solid.pixel(2, 2)), 255);
    EXPECT_EQ(qAlpha(solid.pixel(5, 59)), 0);
}

struct ReadingTabHost : ::testing::Test {
    // Declared before host and so destroyed after it: events the host sends while it is being
    // destroyed still find the sink.
    test::RecordingSink sink;
    QtHost host{"/tmp"};
    ReadingTabHost() { host.setEventSink(&sink); }
};

TEST_F(ReadingTabHost, TheTabShowsAndReturnsWhatTheUserLeftThere) {
    test::whenModalShows([this](QWidget* modal) {
        auto* bar = modal->findChild<QTabBar*>();
        ASSERT_GT(bar->count(), settingsTab::kReading);
        EXPECT_EQ(bar->tabText(settingsTab::kReading), QStringLiteral("阅读"));
        bar->setCurrentIndex(settingsTab::kReading);
        SettingsWindow& w = host.settingsWindow();
        ReadingControls c{.opacityPercent = 35,
                          .tintedPage = true,
                          .tintPercent = 70,
                          .lineSpacing = "1.5",
                          .margins = "18,6,18,6",
                          .cleaning = true,
                          .leaveHide = true,
                          .idleSeconds = 90,
                          .speechRate = -3,
                          .voice = ""};
        w.setReading(c);
        // Every field differs from its neighbours' defaults only by what was set here, so the
        // whole struct must survive the trip through the controls.
        EXPECT_EQ(w.reading(), c);
        auto* opacity = modal->findChild<QSpinBox*>(QStringLiteral("调节框_透明度"));
        ASSERT_NE(opacity, nullptr);
        EXPECT_TRUE(opacity->isVisibleTo(modal));
        // The spin box raises 5 to its minimum, so 10 is expected below. The spaces typed around
        // 2.0 are dropped when the value is read. Only these two fields of c change, so the
        // comparison also shows that the others are untouched.
        opacity->setValue(5); // below the range
        auto* spacing = modal->findChild<QLineEdit*>(QStringLiteral("编辑框_行距"));
        spacing->setText(QStringLiteral(" 2.0 "));
        c.opacityPercent = 10;
        c.lineSpacing = "2.0";
        EXPECT_EQ(w.reading(), c);
        w.setReadingNote("没有运行合成管理器");
        modal->close();
    });
    // Returns once the callback has closed the window; until then the callback's steps run inside
    // this call.
    host.runSettingsWindow();
}

// Installed faces follow the usual three; typing part of a name finds one.
TEST_F(ReadingTabHost, TheFaceListTakesTheInstalledFacesAndTypingFindsOne) {
    test::whenModalShows([this](QWidget* modal) {
        SettingsWindow& w = host.settingsWindow();
        const std::vector<std::string> installed = w.installedChineseFaces();
        // The list depends on the machine and may be empty, in which case nothing is checked here.
        // A leading @ marks the vertical variant of a face.
        for (const std::string& face : installed)
            EXPECT_NE(face.front(), '@') << face;
        w.setFaceItems({"Noto Serif CJK SC", "AR PL UKai CN"});
        auto* faces = modal->findChild<QComboBox*>(QStringLiteral("组合框2"));
        // The usual three and the two just added, so index 4 is the last one added.
        ASSERT_EQ(faces->count(), 5);
        EXPECT_EQ(faces->itemText(2), QStringLiteral("微软雅黑"));
        w.setFaceIndex(4);
        EXPECT_EQ(w.selectedFace(), "AR PL UKai CN");
        faces->setFocus();
        faces->lineEdit()->selectAll();
        QTest::keyClicks(faces->lineEdit(), QStringLiteral("Noto Serif CJK SC"));
        // Return settles the typed name and moves the choice from the second added face to the
        // first.
        QTest::keyClick(faces->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(w.selectedFace(), "Noto Serif CJK SC");
        // Text that matches no item counts as no face, not as the one chosen before.
        faces->lineEdit()->setText(QStringLiteral("no such face"));
        EXPECT_EQ(w.selectedFace(), "");
        // Filled again when the window opens again: never twice.
        w.setFaceItems({"Noto Serif CJK SC"});
        // The three usual faces and one new: the earlier two are replaced, where appending would
        // have made 6.
        EXPECT_EQ(faces->count(), 4);
        modal->close();
    });
    host.runSettingsWindow();
}

} // namespace tav

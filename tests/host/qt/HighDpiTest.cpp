// The reader at the screen's device pixel ratio. CTest runs this at
// QT_SCALE_FACTOR 1, 1.5 and 2, and once on two screens of ratios 1 and 2
// (QT_SCREEN_SCALE_FACTORS "1;2"); each test reads the ratio it runs at.

#include "bench/BookGenerator.h"
#include "book/LoadBook.h"
#include "book/PrepareBookText.h"
#include "host/qt/common/DevicePixels.h"
#include "host/qt/widgets/ColourKeyShape.h"
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/ProgramIcon.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/widgets/QtHost.h"
#include "host/qt/widgets/QtListSurface.h"
#include "host/qt/widgets/QtWindowEffects.h"
#include "host/qt/wrap/QtFonts.h"
#include "host/qt/wrap/QtTextBoxes.h"
#include "pages/LinesPerPage.h"
#include "state/App.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace tav {
namespace {

constexpr Colour kKey = 0x040000; // red 0, green 0, blue 4
const QRgb kKeyRgb = qRgb(0, 0, 4);

qreal screenRatio() {
    return UsableRatio(QGuiApplication::primaryScreen()->devicePixelRatio());
}

// The device pixels of an image that are not the colour, as a rectangle.
QRect inkOf(const QImage& image, QRgb background) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A page: a line of text over the key colour, and a stroke.
void drawPage(QtCanvas& canvas) {
    canvas.setBackColour(kKey);
    canvas.clear();
    FontDesc font;
    font.face = "宋体";
    font.size = 12;
    canvas.setFont(font);
    canvas.setTextColour(0x000000);
    canvas.writeText(18, 30, "第一章 翻开第一页 Tavrelo 00001/00012");
    canvas.setPenColour(0x0000FF);
    canvas.drawLine(10, 100, 200, 100);
}

// Rows of a device image that differ from the row above: an image drawn at 1x
// and scaled up by 2 repeats every row.
int rowsUnlikeTheOneAbove(const QImage& image, const QRect& area) {
    int rows = 0;
    for (int y = area.top() + 1; y <= area.bottom(); ++y)
        rows += std::memcmp(image.constScanLine(y), image.constScanLine(y - 1),
                            static_cast<std::size_t>(image.bytesPerLine())) != 0;
    return rows;
}

} // namespace

TEST(HighDpi, ThePageIsDrawnInDevicePixelsAtTheScreensRatio) {
    const qreal ratio = screenRatio();
    MainWindow window;
    QtCanvas& canvas = *window.canvas();
    ASSERT_EQ(canvas.ratio(), ratio);
    drawPage(canvas);
    const QImage page = canvas.image();
    // The program's figures stay logical.
    EXPECT_EQ(canvas.width(), 400);
    EXPECT_EQ(canvas.height(), 500);
    EXPECT_EQ(page.size(), DeviceSize(QSize(400, 500), ratio));
    EXPECT_EQ(page.devicePixelRatio(), ratio);

    // The same text drawn at 1x, for its extent.
    const QImage one = [&] {
        QImage image(400, 500, QImage::Format_RGB32);
        image.fill(kKeyRgb);
        QPainter p(&image);
        p.setFont(MakeFont("宋体", 12));
        p.setPen(Qt::black);
        p.drawText(QPoint(18, 30 + QFontMetrics(MakeFont("宋体", 12)).ascent()),
                   QStringLiteral("第一章 翻开第一页 Tavrelo 00001/00012"));
        return image;
    }();
    const QRect text1 = inkOf(one.copy(0, 0, 400, 90), kKeyRgb);
    const QRect text = inkOf(page.copy(0, 0, page.width(), qRound(90 * ratio)), kKeyRgb);
    ASSERT_FALSE(text1.isEmpty());
    // The ink covers the ratio times its 1x extent (give or take a device
    // pixel or two of rendering), not the 1x extent in a corner.
    EXPECT_NEAR(text.left(), text1.left() * ratio, 2 * ratio);
    EXPECT_NEAR(text.width(), text1.width() * ratio, 3 * ratio);
    EXPECT_NEAR(text.height(), text1.height() * ratio, 3 * ratio);
    // Rendered at the device resolution, not scaled up from 1x.
    if (ratio >= 2) {
        EXPECT_GT(rowsUnlikeTheOneAbove(page, text), text.height() * 3 / 4);
    }

    // The stroke at logical row 100 covers its device rows, in its colour.
    const QRect line = DeviceRect(QRect(10, 100, 190, 1), ratio);
    EXPECT_EQ(page.pixel(line.center()) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(page.pixel(line.left() + 2, line.bottom() + qCeil(ratio) + 1) & 0xFFFFFF, kKeyRgb & 0xFFFFFF);
}

// What the window shows is the image one device pixel for one: key pixels
// fully transparent, every other pixel the image's, opaque, at every ratio.
TEST(HighDpi, TheWindowShowsTheImagesPixelsWithTheKeyTransparent) {
    const qreal ratio = screenRatio();
    MainWindow window;
    QtCanvas& canvas = *window.canvas();
    canvas.setTransparentKey(kKey);
    drawPage(canvas);
    const QImage page = canvas.image();
    // As it paints into the window's backing store, which has an alpha channel.
    QImage target(page.size(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    target.fill(Qt::white);
    canvas.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    const QImage shown = target.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), page.size()) << "ratio " << ratio;
    int wrong = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb drawn = page.pixel(x, y);
            const QRgb expected = (drawn & 0xFFFFFF) == (kKeyRgb & 0xFFFFFF) ? 0u : drawn | 0xFF000000u;
            wrong += shown.pixel(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0) << "ratio " << ratio;
}

// The window's shape is in the X server's device pixels: as large as the
// window there, cut out exactly on the key pixels, with the list panel solid.
TEST(HighDpi, TheShapeCutsOutExactlyTheKeyPixelsInDevicePixels) {
    const qreal ratio = screenRatio();
    QtHost host("/tmp");
    MainWindow& window = *host.mainWindow();
    host.windowEffects().applyColourKey(kKey, 255);
    drawPage(*window.canvas());
    host.setControlVisible(Control::ListSurface, true);
    ColourKeyShape& shape = host.qtEffects().shape();
    shape.refreshNow();
    const QImage mask = shape.mask();
    const QImage page = window.canvas()->image();
    ASSERT_EQ(mask.size(), DeviceSize(window.size(), ratio));
    const QRect panel = DeviceRect(window.listSurface()->geometry(), ratio);
    int wrong = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const bool key = (page.pixel(x, y) & 0xFFFFFF) == (kKeyRgb & 0xFFFFFF);
            wrong += (mask.pixelIndex(x, y) == 1) != (!key || panel.contains(x, y));
        }
    EXPECT_EQ(wrong, 0) << "ratio " << ratio;
    // Beside the panel the page is cut out again.
    EXPECT_EQ(mask.pixelIndex(panel.right() + 1 + qCeil(ratio), panel.center().y()), 0);
}

// The list panel draws its rows at the ratio, and its half-transparent bar
// blends to the same colour as at 1x on every device pixel it covers.
TEST(HighDpi, TheListPanelDrawsAtTheRatioWithTheBarsBlendExact) {
    const qreal ratio = screenRatio();
    MainWindow window;
    QtListSurface& list = *window.listSurface();
    list.setTextColour(0x00FFFF);
    list.writeText(4, 4, "第一章 翻开第一页");
    Picture bar(60, 12, 0xE0A020);
    list.setTemplatePicture(bar, 50);
    list.moveObject(list.createObject(0, 40), 20, 40);
    const QImage shown = list.composed();
    EXPECT_EQ(shown.size(), DeviceSize(list.size(), ratio));
    EXPECT_EQ(shown.devicePixelRatio(), ratio);
    const QRect rows = inkOf(shown.copy(0, 0, shown.width(), qRound(30 * ratio)), qRgb(48, 48, 48));
    EXPECT_GT(rows.width(), 90 * ratio);

    QImage one(60, 12, QImage::Format_RGB32);
    one.fill(QColor(48, 48, 48));
    QPainter p(&one);
    p.setOpacity(0.5);
    p.fillRect(one.rect(), QColor(0x20, 0xA0, 0xE0));
    p.end();
    const QRgb blend = one.pixel(5, 5);
    const QRect inside = DeviceRect(QRect(21, 41, 58, 10), ratio);
    int wrong = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            wrong += shown.pixel(x, y) != blend;
    EXPECT_EQ(wrong, 0) << "ratio " << ratio;
}

TEST(HighDpi, TheProgramIconHasPixelsForTwiceItsSizes) {
    const QIcon icon = ProgramIcon();
    for (int size : {16, 22, 24, 32, 48, 64}) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size), 2.0);
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(size, size));
        // Drawn for that many pixels, not a smaller picture scaled up.
        EXPECT_EQ(pixmap.toImage(), ProgramIconImage(2 * size).convertToFormat(pixmap.toImage().format()))
            << size;
    }
}

namespace {

// The book's layout where it is read: lines to a page, pages, and a digest of
// every line's text.
std::string layoutOfBook(const std::string& book) {
    QtHost host("/tmp");
    App app(host);
    AppState& s = app.state;
    s.WindowWidth = 400;
    s.WindowHeight = 500;
    s.FontSize = 10;
    s.FontName = "宋体";
    s.ShowTitleBar = true;
    s.LinesPerPage = ComputeLinesPerPage(500, 500, s.FontSize, true);
    host.loadMainWindow();
    s.BookPath = book;
    PrepareBookText(app);
    if (!LoadBook(app, s.BookPath))
        return "not loaded";
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const BoxId box : s.ChunkBoxes)
        for (int k = 0, n = host.textBoxes().lineCount(box); k < n; ++k) {
            const std::string line = host.textBoxes().lineText(box, k) + "\n";
            digest.addData(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        }
    return "lines per page " + std::to_string(s.LinesPerPage) + ", pages " + std::to_string(s.PageCount) +
           ", text " + digest.result().toHex().toStdString();
}

std::string writeBook(const test::TempDir& dir) {
    BookOptions options;
    options.seed = 7;
    options.targetBytes = 400u << 10;
    options.asciiPercent = 20;
    const std::string path = dir.file("书.txt");
    std::ofstream(path, std::ios::binary) << GenerateBook(options);
    return path;
}

} // namespace

// The page's figures are logical pixels: the same book breaks into the same
// lines and pages at 1x, 1.5x and 2x.
TEST(HighDpi, TheSameBookGivesTheSameLinesAndPagesAtEveryRatio) {
    if (screenRatio() != 1)
        GTEST_SKIP() << "compared from the run at 1x";
    const test::TempDir dir;
    const std::string book = writeBook(dir);
    const std::string here = layoutOfBook(book);
    ASSERT_NE(here, "not loaded");
    for (const char* ratio : {"1.5", "2"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(ratio));
        env.insert(QStringLiteral("TAVRELO_LAYOUT_OF"), QString::fromStdString(book));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForFinished(60000));
        const std::string out = child.readAllStandardOutput().trimmed().toStdString();
        EXPECT_EQ(out, here) << "at ratio " << ratio;
    }
}

// Two screens of their own ratios: the reader moved to the other one redraws
// its page at the new ratio, and back again it shows exactly what it showed.
TEST(HighDpiScreens, AReaderMovedToAScreenOfAnotherRatioRedrawsItsPage) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[0]->devicePixelRatio() == screens[1]->devicePixelRatio())
        GTEST_SKIP() << "needs two screens of different ratios";
    QtHost host("/tmp");
    MainWindow& window = *host.mainWindow();
    host.windowEffects().applyColourKey(kKey, 255);
    const auto moveTo = [&](QScreen* screen) {
        window.move(screen->geometry().topLeft() + QPoint(20, 20));
        QElapsedTimer clock;
        clock.start();
        while (window.screen() != screen && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    };
    window.show();
    moveTo(screens[0]);
    drawPage(*window.canvas());
    const QImage first = window.canvas()->image();
    const qreal firstRatio = screens[0]->devicePixelRatio();
    ASSERT_EQ(first.devicePixelRatio(), firstRatio);

    moveTo(screens[1]);
    ASSERT_EQ(window.screen(), screens[1]);
    const qreal ratio = screens[1]->devicePixelRatio();
    const QImage moved = window.canvas()->image();
    EXPECT_EQ(moved.devicePixelRatio(), ratio);
    EXPECT_EQ(moved.size(), DeviceSize(QSize(400, 500), ratio));
    EXPECT_EQ(static_cast<QtTextBoxes&>(host.textBoxes()).pixelRatio(), ratio);
    const QRect text = inkOf(moved.copy(0, 0, moved.width(), qRound(90 * ratio)), kKeyRgb);
    EXPECT_GT(rowsUnlikeTheOneAbove(moved, text), text.height() * 3 / 4) << "scaled up, not drawn again";
    ColourKeyShape& shape = host.qtEffects().shape();
    shape.refreshNow();
    EXPECT_EQ(shape.mask().size(), DeviceSize(window.size(), ratio));

    // The X server's coordinates on either screen: each keeps its top-left.
    const QPoint right = screens[1]->geometry().topLeft();
    EXPECT_EQ(LogicalFromDevice(right + QPoint(200, 100), window.windowHandle()), right + QPoint(100, 50));
    EXPECT_EQ(LogicalFromDevice(QRect(right + QPoint(0, 40), QSize(4, 1000)), window.windowHandle()),
              QRect(right + QPoint(0, 20), QSize(2, 500)));
    EXPECT_EQ(LogicalFromDevice(QPoint(300, 200), window.windowHandle()), QPoint(300, 200));

    moveTo(screens[0]);
    EXPECT_EQ(window.canvas()->image(), first);
    EXPECT_EQ(static_cast<QtTextBoxes&>(host.textBoxes()).pixelRatio(), firstRatio);
}

} // namespace tav

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tav::InstallFontSubstitutions();
    // Run by the comparison at another ratio: print the book's layout.
    if (const QByteArray book = qgetenv("TAVRELO_LAYOUT_OF"); !book.isEmpty()) {
        std::printf("%s\n", tav::layoutOfBook(book.toStdString()).c_str());
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

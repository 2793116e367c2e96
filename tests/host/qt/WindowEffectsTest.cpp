#include "host/qt/widgets/ColourKeyMask.h"
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/ProgramIcon.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/widgets/QtHost.h"
#include "host/qt/widgets/QtListSurface.h"
#include "host/qt/widgets/QtWindowEffects.h"
#include "host/qt/widgets/StripBar.h"
#include "host/qt/x11/PointerCrossings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <tuple>

namespace tav {
namespace {

constexpr Colour kKey = 0x040000; // red 0, green 0, blue 4
const QRgb kKeyRgb = qRgb(0, 0, 4);

bool solidAt(const QImage& mask, int x, int y) {
    return mask.pixelIndex(x, y) == 1;
}

// A 16 x 8 page of the key colour with one "text" pixel at 3,2 and one pixel
// of a colour next to the key (blue 5) at 4,2.
QImage smallPage() {
    QImage page(16, 8, QImage::Format_RGB32);
    page.fill(kKeyRgb);
    page.setPixel(3, 2, qRgb(0, 0, 0));
    page.setPixel(4, 2, qRgb(0, 0, 5));
    return page;
}

} // namespace

TEST(ColourKeyMask, CutsOutExactlyTheKeyColour) {
    const QImage mask = BuildColourKeyMask(smallPage(), {0, 0}, {16, 8}, kKey, {});
    ASSERT_EQ(mask.format(), QImage::Format_MonoLSB);
    ASSERT_EQ(mask.size(), QSize(16, 8));
    int solid = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            solid += solidAt(mask, x, y);
    EXPECT_EQ(solid, 2);
    EXPECT_TRUE(solidAt(mask, 3, 2));
    EXPECT_TRUE(solidAt(mask, 4, 2));
}

TEST(ColourKeyMask, KeepsChildControlsAndUncoveredPartsSolidAndFollowsTheOffset) {
    // Solid rectangles win over the key, clipped to the window.
    QImage mask = BuildColourKeyMask(smallPage(), {0, 0}, {16, 8}, kKey, {QRect(10, 4, 20, 2)});
    EXPECT_TRUE(solidAt(mask, 10, 4));
    EXPECT_TRUE(solidAt(mask, 15, 5));
    EXPECT_FALSE(solidAt(mask, 9, 4));
    EXPECT_FALSE(solidAt(mask, 10, 6));

    // A window showing the last two columns of the page (tucked left): the
    // page sits at -14, so window column 0 is page column 14.
    QImage page = smallPage();
    page.setPixel(15, 7, qRgb(0, 0, 0));
    mask = BuildColourKeyMask(page, {-14, 0}, {2, 8}, kKey, {});
    ASSERT_EQ(mask.size(), QSize(2, 8));
    EXPECT_TRUE(solidAt(mask, 1, 7));
    EXPECT_FALSE(solidAt(mask, 0, 7));

    // A window larger than the page: what the page does not cover stays solid.
    mask = BuildColourKeyMask(smallPage(), {0, 0}, {20, 8}, kKey, {});
    EXPECT_TRUE(solidAt(mask, 17, 0));
    EXPECT_FALSE(solidAt(mask, 15, 0));
}

struct QtEffectsFixture : ::testing::Test {
    QtHost host{"/tmp"};
    MainWindow& window = *host.mainWindow();
    QtWindowEffects& effects = host.qtEffects();
    ColourKeyShape& shape = effects.shape();

    void settle() { QCoreApplication::processEvents(); }
};

TEST_F(QtEffectsFixture, MaskFollowsThePageAndTheListAndIsRebuiltOnlyOnChange) {
    QtCanvas& canvas = *window.canvas();
    canvas.setBackColour(kKey);
    canvas.clear();
    effects.applyColourKey(kKey, 125);
    EXPECT_EQ(effects.key(), kKey);
    EXPECT_EQ(effects.alpha(), 125);
    settle();
    ASSERT_EQ(shape.mask().size(), QSize(400, 500));
    EXPECT_FALSE(solidAt(shape.mask(), 200, 250));

    canvas.setTextColour(0);
    canvas.writeText(20, 20, "Tavrelo");
    settle();
    int solid = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 80; ++x)
            solid += solidAt(shape.mask(), x, y);
    EXPECT_GT(solid, 20);

    // Nothing changed: no new mask.
    const int builds = shape.builds();
    shape.schedule();
    settle();
    EXPECT_EQ(shape.builds(), builds);

    // The list panel shows over the page: solid.
    host.setControlVisible(Control::ListSurface, true);
    settle();
    EXPECT_TRUE(solidAt(shape.mask(), 100, 300));
    host.setControlVisible(Control::ListSurface, false);
    settle();
    EXPECT_FALSE(solidAt(shape.mask(), 100, 300));
}

TEST_F(QtEffectsFixture, MovesBeyondTheEdgeShowTheStripAndReportTheWholeWindow) {
    window.setGeometry(0, 100, 400, 500);
    effects.moveWindow(Control::MainWindow, -398, 100);
    EXPECT_EQ(window.geometry(), QRect(0, 100, 2, 500));
    EXPECT_EQ(window.canvas()->pos(), QPoint(-398, 0));
    EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{-398, 100, 2, 600}));
    EXPECT_EQ(host.controlWidth(Control::MainWindow), 400);
    // A window manager putting the strip elsewhere does not make it look moved
    // by the user: the window counts as tucked until it is moved back.
    window.move(639, 150);
    EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{-398, 100, 2, 600}));

    effects.moveWindow(Control::MainWindow, 0, 100);
    EXPECT_EQ(window.geometry(), QRect(0, 100, 400, 500));
    EXPECT_EQ(window.canvas()->pos(), QPoint(0, 0));

    effects.moveWindow(Control::MainWindow, 30, -498);
    EXPECT_EQ(window.geometry(), QRect(30, 0, 400, 2));
    EXPECT_EQ(window.canvas()->pos(), QPoint(0, -498));
    EXPECT_EQ(effects.windowRect(Control::MainWindow), (ScreenRect{30, -498, 430, 2}));

    // The program resizing a tucked window brings the whole window back first.
    host.setControlHeight(Control::MainWindow, 250);
    EXPECT_EQ(window.geometry(), QRect(30, 0, 400, 250));
    EXPECT_EQ(window.canvas()->pos(), QPoint(0, 0));
}

// A tucked window's strip shows a bar in the text colour, kept whole by the
// shape, so the strip can be seen over the see-through page's key colour; the
// bar goes when the window comes back.
TEST_F(QtEffectsFixture, TheStripOfATuckedWindowShowsABarInTheTextColour) {
    QtCanvas& canvas = *window.canvas();
    canvas.setBackColour(kKey);
    canvas.clear();
    effects.applyColourKey(kKey, 255);
    canvas.setTextColour(0x3020F0); // red F0, green 20, blue 30
    window.setGeometry(0, 100, 400, 500);
    const StripBar& bar = effects.stripBar();
    for (const auto& [left, top, shown] :
         {std::tuple{-398, 100, QRect(398, 0, 2, 500)}, std::tuple{30, -498, QRect(0, 498, 400, 2)}}) {
        SCOPED_TRACE(left);
        effects.moveWindow(Control::MainWindow, left, top);
        settle();
        EXPECT_FALSE(bar.isHidden());
        EXPECT_EQ(bar.geometry(), shown);
        EXPECT_EQ(bar.drawnColour(), QColor(0xF0, 0x20, 0x30));
        // The whole strip is drawn: the shape keeps every pixel of it.
        ASSERT_EQ(shape.mask().size(), shown.size());
        for (int y = 0; y < shown.height(); y += 7)
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_TRUE(solidAt(shape.mask(), x, y)) << x << "," << y;
        QImage drawn(shown.size(), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        const_cast<StripBar&>(bar).render(&drawn);
        EXPECT_EQ(drawn.pixel(1, 1), qRgb(0xF0, 0x20, 0x30));

        effects.moveWindow(Control::MainWindow, 0, 100);
        settle();
        EXPECT_TRUE(bar.isHidden());
    }
}

// On a Wayland desktop the pointer's crossings tell whether it is over the
// window. A window manager moving the dragged window grabs the pointer, and
// the window hears it leave: that is no leave while the drag lasts, nor once
// the window is dropped (at the edge, it would tuck under the pointer).
TEST(PointerCrossings, ADragIsNoLeave) {
    const char* saved = std::getenv("WAYLAND_DISPLAY");
    const std::string previous = saved ? saved : "";
    ::setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    QWidget window;
    int crossed = 0;
    PointerCrossings crossings(&window, [&] { ++crossed; });
    const auto send = [&](QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(&window, &event);
        QCoreApplication::processEvents();
    };
    EXPECT_EQ(crossings.pointerOver(), std::nullopt);
    send(QEvent::Enter);
    EXPECT_EQ(crossings.pointerOver(), true);

    crossings.setDragging(true);
    send(QEvent::Leave); // the window manager's grab
    EXPECT_EQ(crossings.pointerOver(), true);
    crossings.setDragging(false);
    EXPECT_EQ(crossings.pointerOver(), true);

    send(QEvent::Leave); // the pointer goes
    EXPECT_EQ(crossings.pointerOver(), false);
    EXPECT_EQ(crossed, 2);
    if (saved)
        ::setenv("WAYLAND_DISPLAY", previous.c_str(), 1);
    else
        ::unsetenv("WAYLAND_DISPLAY");
}

TEST_F(QtEffectsFixture, PollClockAndTrayIconFollowTheRequests) {
    effects.startEdgePoll(100);
    EXPECT_TRUE(effects.polling());
    EXPECT_EQ(effects.pollPeriod(), 100);
    effects.stopEdgePoll();
    EXPECT_FALSE(effects.polling());

    effects.showTrayIcon("Tavrelo");
    ASSERT_NE(effects.trayIcon(), nullptr);
    EXPECT_TRUE(effects.trayIcon()->isVisible());
    EXPECT_EQ(effects.trayIcon()->toolTip(), QStringLiteral("Tavrelo"));
    effects.removeTrayIcon();
    EXPECT_FALSE(effects.trayIcon()->isVisible());
}

TEST(ProgramIcon, HasTheFourSizesAndTheSvgDrawsTheSameShapes) {
    const QIcon icon = ProgramIcon();
    for (int size : {16, 32, 64, 256}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size));
        const QImage image = ProgramIconImage(size);
        // Opaque in the middle, transparent in the corner.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
    const QString svg = ProgramIconSvg();
    EXPECT_TRUE(svg.startsWith(QStringLiteral("<svg ")));
    EXPECT_EQ(svg.count(QStringLiteral("<rect ")), 6);
    EXPECT_EQ(svg.count(QStringLiteral("<polygon ")), 1);
}

// An icon theme's "tavrelo" (an installed package's, or a theme's own) is the
// program's icon; without one, the drawn icon.
TEST(ProgramIcon, TheIconThemesIconComesFirst) {
    const QStringList savedPaths = QIcon::themeSearchPaths();
    const QString savedTheme = QIcon::themeName();
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    const QRgb middle = ProgramIconImage(32).pixel(16, 16);
    EXPECT_EQ(ProgramIcon().pixmap(32, 32).toImage().pixel(16, 16), middle);

    QDir(themes.path()).mkpath(QStringLiteral("hicolor/32x32/apps"));
    QFile index(themes.path() + QStringLiteral("/hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
    index.close();
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(themes.path() + QStringLiteral("/hicolor/32x32/apps/tavrelo.png")));
    QIcon::setThemeSearchPaths({themes.path()}); // looked up anew
    EXPECT_EQ(ProgramIcon().pixmap(32, 32).toImage().pixel(16, 16), qRgb(255, 0, 0));

    QIcon::setThemeSearchPaths(savedPaths);
    QIcon::setThemeName(savedTheme);
}

// The desktop entry's icons in dist/icons are what the program draws
// (tavrelo-icon writes them).
TEST(ProgramIcon, DesktopIconsAreTheDrawnOnes) {
    const QString root = QStringLiteral(TAVRELO_SOURCE_DIR "/dist/icons/hicolor");
    for (int size : {16, 32, 64, 256}) {
        SCOPED_TRACE(size);
        const QImage file(QStringLiteral("%1/%2x%2/apps/tavrelo.png").arg(root).arg(size));
        ASSERT_FALSE(file.isNull());
        EXPECT_EQ(file.convertToFormat(QImage::Format_ARGB32_Premultiplied), ProgramIconImage(size));
    }
    QFile svg(root + QStringLiteral("/scalable/apps/tavrelo.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(svg.readAll()), ProgramIconSvg());
}

} // namespace tav

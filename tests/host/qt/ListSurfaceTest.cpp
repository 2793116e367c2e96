/*
 * Exercises the list panel of a QtHost through its real main window: geometry, drawing, overlay
 * objects, scroll bar and mouse input. Drawing calls go to the surface, and the checks read pixels
 * back from composed(), which holds the rows with the visible objects blended over them. Input and
 * bar changes come out as short strings in RecordingSink, whose events are compared as an ordered
 * list. The fixture samples the background from a cleared surface before each test, and inkIn
 * measures text against it.
 */
#include "QtControlsSupport.h"
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/widgets/QtHost.h"
#include "host/qt/widgets/QtListSurface.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace tav {
using test::RecordingSink;
using Events = std::vector<std::string>;

namespace {

// Red is the low byte here, so this is red 255, green 255, blue 0.
constexpr Colour kYellow = 0x00FFFF;
constexpr Colour kGrey = 0xECECEC;

// The ink of a row: the pixels whose colour is far from the surface's background.
struct Ink {
    // Starting limits that the first counted pixel replaces. Without one, left stays above right,
    // so the extents mean nothing when empty() is true.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1, count = 0;
    bool empty() const { return count == 0; }
};

Ink inkIn(const QImage& image, QRect area, QRgb background) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The three channel differences are summed: 30 + 30 + 29 is 89 and still background,
            // 90 is ink. Faint antialiased edges therefore do not widen the extents.
            if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                    std::abs(qBlue(p) - qBlue(background)) <
                90)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ++ink.count;
        }
    return ink;
}

// Pixels close to a colour (the strong middle of glyph strokes).
int pixelsNear(const QImage& image, QRect area, Colour c) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += std::abs(qRed(p) - colourRed(c)) < 40 && std::abs(qGreen(p) - colourGreen(c)) < 40 &&
                 std::abs(qBlue(p) - colourBlue(c)) < 40;
        }
    return n;
}

// The list's highlight: 16 rows running from (0, 78, 255) down to (0, 48, 255).
Picture highlight(int width) {
    Picture p(width, 16, 0xFFFFFF);
    // The shift binds tighter than the or, so green lands in the middle byte: row 0 gives
    // 0xFF4E00, row 15 gives 0xFF3000.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < width; ++x)
            p.set(x, y, 0xFF0000u | static_cast<Colour>(78 - 2 * y) << 8);
    return p;
}

// Gives each test its own host and sink. host must stay declared before list, because members are
// initialised in declaration order and list refers into the host's window.
struct ListSurfaceFixture : ::testing::Test {
    QtHost host{"/tmp"};
    RecordingSink sink;
    QtListSurface& list = *host.mainWindow()->listSurface();
    QRgb background = 0;

    void SetUp() override {
        host.setEventSink(&sink);
        list.clear();
        background = list.composed().pixel(list.width() - 1, list.height() - 1);
    }
    // Shows the window and the panel, as the list does when it opens.
    void showPanel() {
        host.mainWindow()->show();
        host.setControlVisible(Control::ListSurface, true);
        host.setControlVisible(Control::ListBar, true);
        // Exposure arrives through the event loop, hence the wait. A failed ASSERT leaves only
        // this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.mainWindow()));
    }
    // Delivers the event straight to the widget and synchronously, at surface coordinates, so a
    // hover needs no real pointer.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, at, list.mapToGlobal(at), button,
                          button == Qt::NoButton ? Qt::NoButton : button, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &event);
    }
};

} // namespace

TEST_F(ListSurfaceFixture, PanelSitsOnTheCanvasHiddenAndFollowsItsSizeAndVisibility) {
    QScrollBar* bar = list.bar();
    QWidget* canvas = host.mainWindow()->canvas();
    EXPECT_EQ(list.parentWidget(), canvas);
    EXPECT_EQ(bar->parentWidget(), canvas);
    // The surface covers x 6 to 205 and the bar starts at 205, so they share one column.
    EXPECT_EQ(list.geometry(), QRect(6, 20, 200, 450));
    EXPECT_EQ(bar->geometry(), QRect(205, 20, 16, 450));
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_TRUE(list.isHidden());
    EXPECT_TRUE(bar->isHidden());

    host.setControlHeight(Control::ListSurface, 220);
    host.setControlHeight(Control::ListBar, 220);
    EXPECT_EQ(list.height(), 220);
    EXPECT_EQ(bar->height(), 220);
    EXPECT_EQ(host.controlHeight(Control::ListSurface), 220);
    EXPECT_EQ(host.controlHeight(Control::ListBar), 220);
    EXPECT_EQ(host.controlWidth(Control::ListSurface), 200);
    EXPECT_EQ(host.controlWidth(Control::ListBar), 16);

    // isHidden() reflects the explicit hide flag, so these checks work although the test does not
    // show the window. Surface and bar are switched separately.
    host.setControlVisible(Control::ListSurface, true);
    host.setControlVisible(Control::ListBar, true);
    EXPECT_FALSE(list.isHidden());
    EXPECT_FALSE(bar->isHidden());
    host.setControlVisible(Control::ListSurface, false);
    EXPECT_TRUE(list.isHidden());
    EXPECT_FALSE(bar->isHidden());

    // A taller surface after a shorter one: the new area is background too.
    host.setControlHeight(Control::ListSurface, 450);
    EXPECT_TRUE(inkIn(list.composed(), list.rect(), background).empty());
}

TEST_F(ListSurfaceFixture, RowsAreDrawnFromTheirTopLeftInTheirColours) {
    // Readable rows need an opaque background far from both row colours.
    EXPECT_EQ(qAlpha(background), 255);
    // A sum below 300, against 510 for yellow and 708 for grey, leaves both colours well beyond
    // the difference of 90 that inkIn needs.
    EXPECT_LT(qRed(background) + qGreen(background) + qBlue(background), 3 * 100);

    list.setTextColour(kYellow);
    list.writeText(20, 18, "中文书名");
    list.setTextColour(kGrey);
    list.writeText(6, 34, "第一章 开始");
    const QImage image = list.composed();

    // The area reaches above and left of the point (20, 18), so ink that strays there breaks the
    // limits.
    const Ink book = inkIn(image, QRect(0, 0, 200, 34), background);
    EXPECT_GE(book.left, 20);
    EXPECT_GE(book.top, 18);
    EXPECT_LE(book.bottom, 18 + 16);
    EXPECT_GT(pixelsNear(image, QRect(20, 18, 180, 16), kYellow), 20);
    EXPECT_EQ(pixelsNear(image, QRect(0, 18, 200, 16), kGrey), 0);

    const Ink chapter = inkIn(image, QRect(0, 34, 200, 40), background);
    EXPECT_GE(chapter.left, 6);
    EXPECT_GE(chapter.top, 34);
    EXPECT_LE(chapter.bottom, 34 + 16);
    EXPECT_GT(pixelsNear(image, QRect(6, 34, 194, 16), kGrey), 20);
    EXPECT_EQ(pixelsNear(image, QRect(0, 34, 200, 16), kYellow), 0);

    // The second row ends by 34 + 16 = 50, so everything from 60 down must still be background.
    EXPECT_TRUE(inkIn(image, QRect(0, 60, 200, 390), background).empty());
    list.clear();
    EXPECT_TRUE(inkIn(list.composed(), list.rect(), background).empty());
}

TEST_F(ListSurfaceFixture, TurnedMarkerPointsDownToTheLeftOfItsPoint) {
    list.setTextColour(kYellow);
    list.writeText(40, 10, ">");
    const Ink flat = inkIn(list.composed(), QRect(0, 0, 200, 40), background);
    list.clear();
    // Angles are in tenths of a degree: 2700 is 270 degrees. Setting 0 again after the write must
    // leave the marker already drawn as it is.
    list.setFontAngle(2700);
    list.writeText(40, 10, ">");
    list.setFontAngle(0);
    const QImage turnedImage = list.composed();
    const Ink turned = inkIn(turnedImage, QRect(0, 0, 200, 40), background);

    // Unturned, the text lies right of and below its point; turned by 270
    // degrees counter-clockwise it runs down from the point, its top to the right.
    ASSERT_FALSE(flat.empty());
    ASSERT_FALSE(turned.empty());
    EXPECT_GE(flat.left, 40);
    EXPECT_LE(turned.right, 40);
    EXPECT_GE(turned.top, 10);
    // The glyph turns as a whole: its width and height swap.
    EXPECT_NEAR(turned.right - turned.left, flat.bottom - flat.top, 1);
    EXPECT_NEAR(turned.bottom - turned.top, flat.right - flat.left, 1);
    // Pointing down: the arms spread over the top rows, the tip is narrow.
    const Ink topRow = inkIn(turnedImage, QRect(0, turned.top, 200, 2), background);
    const Ink bottomRow = inkIn(turnedImage, QRect(0, turned.bottom - 1, 200, 2), background);
    // Each strip is two rows high; for a downward point the upper one must span more than twice
    // the width of the lower one.
    EXPECT_GT(topRow.right - topRow.left, 2 * (bottomRow.right - bottomRow.left));
}

TEST_F(ListSurfaceFixture, ObjectsShowTheTemplatePictureAt35PercentOverTheRows) {
    list.setTextColour(kGrey);
    list.writeText(6, 2, "第一章");
    const QImage rows = list.composed();
    // The 65 is the percentage of the underlying pixel that remains, which leaves 35 for the
    // picture.
    list.setTemplatePicture(highlight(200), 65);
    const int bar = list.createObject(0, 0);
    const int other = list.createObject(0, 100);
    EXPECT_NE(bar, 0);
    EXPECT_NE(other, 0);
    EXPECT_NE(bar, other);
    list.showObject(other, false);

    // The picture has red 0 and blue 255 throughout, so just its green varies. Over black, green
    // 78 gives 0.35 * 78 = 27.3, rounded to 27, and blue gives 89.
    auto blended = [&](int pictureGreen, QRgb under) {
        return qRgb(qRound(0.65 * qRed(under)), qRound(0.35 * pictureGreen + 0.65 * qGreen(under)),
                    qRound(0.35 * 255 + 0.65 * qBlue(under)));
    };
    auto expectNear = [](QRgb seen, QRgb expected) {
        EXPECT_NEAR(qRed(seen), qRed(expected), 2);
        EXPECT_NEAR(qGreen(seen), qGreen(expected), 2);
        EXPECT_NEAR(qBlue(seen), qBlue(expected), 2);
    };
    QImage image = list.composed();
    expectNear(image.pixel(190, 0), blended(78, background));
    expectNear(image.pixel(190, 15), blended(48, background));
    expectNear(image.pixel(190, 16), background);
    // The row text shows through: every pixel is the picture over what was drawn.
    const Ink text = inkIn(rows, QRect(0, 0, 200, 16), background);
    ASSERT_FALSE(text.empty());
    for (int y = text.top; y <= text.bottom; ++y)
        for (int x = text.left; x <= text.right; ++x)
            expectNear(image.pixel(x, y), blended(78 - 2 * y, rows.pixel(x, y)));
    // The hidden object draws nothing.
    expectNear(image.pixel(190, 108), background);

    list.moveObject(bar, 0, 32);
    image = list.composed();
    expectNear(image.pixel(190, 0), background);
    expectNear(image.pixel(190, 32), blended(78, background));
    list.showObject(bar, false);
    // Exact equality, without tolerance: objects are blended in when composing and leave the rows
    // themselves unchanged.
    EXPECT_EQ(list.composed(), rows);
    list.showObject(other, true);
    expectNear(list.composed().pixel(190, 100), blended(78, background));

    // What the widget paints on screen is that picture.
    showPanel();
    // QImage equality includes the pixel format, so the grab is converted first.
    EXPECT_EQ(list.grab().toImage().convertToFormat(QImage::Format_RGB32), list.composed());
}

TEST_F(ListSurfaceFixture, BarStaysWithinItsRangeAndReportsEveryChange) {
    // A negative maximum is kept as given, but the position stays 0, so asking for 5 changes
    // nothing and reports nothing.
    list.setBarMaximum(-3); // fewer rows than fit
    list.setBarPosition(5);
    EXPECT_EQ(list.barPosition(), 0);
    EXPECT_EQ(list.barMaximum(), -3);
    EXPECT_EQ(sink.events, Events{});

    list.setBarMaximum(47);
    list.setBarPosition(10);
    list.setBarPosition(60);
    EXPECT_EQ(list.barPosition(), 47);
    list.setBarMaximum(20); // a shorter list pulls the position in
    EXPECT_EQ(list.barPosition(), 20);
    list.setBarPosition(20); // no change, no report
    list.setBarPosition(-1);
    EXPECT_EQ(list.barPosition(), 0);
    list.bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); // the user's click on the arrow
    list.redrawBar();
    EXPECT_EQ(list.barPosition(), 1);
    // One report per actual change, carrying the clamped value: 60 arrives as 47, the new maximum
    // pulls 47 down to 20, and -1 becomes 0.
    EXPECT_EQ(sink.events, (Events{"bar 10", "bar 47", "bar 20", "bar 0", "bar 1"}));
}

TEST_F(ListSurfaceFixture, MouseOverTheSurfaceReachesTheReaderAndNotThePage) {
    showPanel();
    list.setTemplatePicture(highlight(200), 65);
    // With the 200 by 16 picture, the object covers x 0 to 199 and y 32 to 47; the clicks below
    // probe that edge.
    const int bar = list.createObject(0, 32);
    sink.events.clear();

    send(QEvent::MouseMove, QPoint(30, 40), Qt::NoButton);   // over the object
    send(QEvent::MouseMove, QPoint(150, 300), Qt::NoButton); // over the rows
    QTest::mouseDClick(&list, Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseDClick(&list, Qt::LeftButton, {}, QPoint(100, 60)); // below the object
    QTest::mouseClick(&list, Qt::RightButton, {}, QPoint(199, 47));
    QTest::mouseClick(&list, Qt::RightButton, {}, QPoint(100, 48)); // just below it
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(100, 200));
    const std::string id = std::to_string(bar);
    // Moves are reported with their position over object and rows alike, clicks by object id. The
    // single left click and the clicks at y 48 and 60 leave no trace.
    EXPECT_EQ(sink.events, (Events{"move 30 40", "move 150 300", "double " + id, "right " + id}));

    // A hidden object is not there to be clicked.
    list.showObject(bar, false);
    sink.events.clear();
    QTest::mouseDClick(&list, Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseClick(&list, Qt::RightButton, {}, QPoint(100, 40));
    EXPECT_EQ(sink.events, Events{});
}

TEST_F(ListSurfaceFixture, WheelReportsItsDirectionWithAtLeastOneStep) {
    // Dividing the angle by 120 drops the fraction, but a smaller turn still counts as one step in
    // its direction: 240 gives 2, 40 gives 1, -15 gives -1.
    struct Case {
        int angle;
        int distance;
    } cases[] = {{120, 1}, {240, 2}, {40, 1}, {-120, -1}, {-360, -3}, {-15, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        sink.events.clear();
        QWheelEvent event(QPointF(50, 50), list.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, c.angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&list, &event);
        EXPECT_EQ(sink.events, Events{"wheel " + std::to_string(c.distance)});
        // An ignored wheel event would go on to the parent widget, here the canvas.
        EXPECT_TRUE(event.isAccepted());
    }
    sink.events.clear();
    // A sideways turn has a vertical angle of 0, so the minimum of one step must not apply to it.
    QWheelEvent sideways(QPointF(50, 50), list.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(120, 0),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&list, &sideways);
    EXPECT_EQ(sink.events, Events{});
}

TEST_F(ListSurfaceFixture, ObjectsAreAnnouncedBeforeTheWindowGoes) {
    const int first = list.createObject(0, 0);
    const int second = list.createObject(0, 16);
    sink.events.clear();
    // The ids are reported in creation order. list refers into the window being destroyed, so it
    // must not be used after this call.
    host.destroyMainWindow();
    EXPECT_EQ(sink.events,
              (Events{"destroyed " + std::to_string(first), "destroyed " + std::to_string(second)}));
}

} // namespace tav

#include "window/SeeThrough.h"

#include "host/fake/FakeHost.h"
#include "pages/PagePainter.h"
#include "tests/support/FakeBook.h"

#include <gtest/gtest.h>

namespace tav {
using Kind = DrawCall::Kind;

TEST(KeyColourFor, MovesBlueFourStepsAndKeepsRedAndGreen) {
    struct Case {
        Colour text, key;
    } cases[] = {
        {0x020000, 0x020000}, // |2 - 4| = 2: the key equals the text colour
        {0x040000, 0x000000}, {0x000000, 0x040000},
        {0xFF0000, 0xFB0000}, {0x12AB34, 0x0EAB34}, // red and green stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KeyColourFor(c.text), c.key);
    }
}

struct SeeThroughFixture : ::testing::Test {
    FakeHost host{"/nonexistent"};
    App app{host};
    FakeCanvas& canvas = host.fakeCanvas();
    FakeWindowEffects& effects = host.fakeEffects();

    SeeThroughFixture() {
        // As start-up leaves it: a configured blue text on its key colour.
        AppState& s = app.state;
        s.FontColour = 0xFF0000;
        s.BackColour = KeyColourFor(s.FontColour);
        s.Opacity = 255;
        s.SeeThrough = true;
        s.FontSize = 9;
        s.FontName = "宋体";
        ApplyBackground(app);
    }

    // The colours of the last clear and of the texts drawn since.
    std::pair<Colour, std::vector<Colour>> screenColours() const {
        std::pair<Colour, std::vector<Colour>> out{0, {}};
        for (const DrawCall& c : canvas.screen()) {
            if (c.kind == Kind::Clear)
                out.first = c.colour;
            else if (c.kind == Kind::Text)
                out.second.push_back(c.colour);
        }
        return out;
    }
};

TEST_F(SeeThroughFixture, ApplyBackgroundKeysOutThePageColourAtTheOpacity) {
    EXPECT_EQ(canvas.backColour(), 0xFB0000u);
    ASSERT_EQ(effects.colourKeys().size(), 1u);
    EXPECT_EQ(effects.colourKeys()[0], (FakeWindowEffects::ColourKey{0xFB0000, 255}));
    // The key is read at each call: the translucency hotkey passes its own alpha.
    app.state.Opacity = 125;
    ApplyLayered(app, 125);
    EXPECT_EQ(effects.colourKeys().back(), (FakeWindowEffects::ColourKey{0xFB0000, 125}));
}

TEST_F(SeeThroughFixture, MenuItemGivesTheDarkPageThenBlackTextOnTheSeeThroughPage) {
    test::LayOutChunks(app, {test::NumberedLines(1, 40)}, 20);
    app.state.BookPath = "/books/小说.txt";
    ASSERT_TRUE(ShowPage(app, 2));

    ToggleSeeThrough(app);
    EXPECT_FALSE(app.state.SeeThrough);
    EXPECT_EQ(host.menuItemText(MenuItem::SeeThrough), "设置透明..");
    EXPECT_EQ(app.state.FontColour, kDarkPageText);
    // The page is painted again on the dark background, in light grey, and the
    // key stays BackColour, which the dark page no longer matches.
    auto [back, texts] = screenColours();
    EXPECT_EQ(back, kDarkPageBack);
    ASSERT_FALSE(texts.empty());
    for (Colour c : texts)
        EXPECT_EQ(c, kDarkPageText);
    EXPECT_EQ(app.state.CurrentPage, 2);
    EXPECT_EQ(effects.colourKeys().back(), (FakeWindowEffects::ColourKey{0xFB0000, 255}));

    ToggleSeeThrough(app);
    EXPECT_TRUE(app.state.SeeThrough);
    EXPECT_EQ(host.menuItemText(MenuItem::SeeThrough), "取消透明");
    // Black text now, not the configured blue, on the keyed page colour.
    EXPECT_EQ(app.state.FontColour, 0u);
    std::tie(back, texts) = screenColours();
    EXPECT_EQ(back, 0xFB0000u);
    for (Colour c : texts)
        EXPECT_EQ(c, 0u);
    EXPECT_EQ(app.state.CurrentPage, 2);
}

TEST_F(SeeThroughFixture, WithoutABookTheWelcomePageIsRepainted) {
    ToggleSeeThrough(app);
    auto [back, texts] = screenColours();
    EXPECT_EQ(back, kDarkPageBack);
    EXPECT_FALSE(texts.empty());
    EXPECT_EQ(app.state.CurrentPage, 0);
}

} // namespace tav

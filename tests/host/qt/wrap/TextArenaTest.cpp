// Storage of the boxes' texts: every text its own zeroed units, whatever
// size, and memory given back once texts go.
#include "host/qt/wrap/TextArena.h"
#include "host/qt/wrap/QtTextBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Resident anonymous memory of this process, in KiB.
long residentAnonKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            return std::stol(line.substr(8));
    return -1;
}

void fill(tav::TextArena::Text& text, char16_t c) {
    std::fill(text.data(), text.data() + text.size(), c);
}

TEST(TextArena, TextsOfEverySizeAreZeroedAndApart) {
    tav::TextArena arena;
    // Small (heap), book chunks (packed into blocks), one larger than a block.
    const std::size_t sizes[] = {0, 1, 100, 200000, 540000, 540001, 3, 20000000, 540000};
    std::vector<tav::TextArena::Text> texts;
    for (const std::size_t units : sizes) {
        texts.push_back(arena.allocate(units));
        ASSERT_EQ(texts.back().size(), units);
        const std::u16string_view view = texts.back().view();
        EXPECT_TRUE(std::all_of(view.begin(), view.end(), [](char16_t c) { return c == 0; })) << units;
        fill(texts.back(), static_cast<char16_t>(texts.size()));
    }
    // Writing one text never touched another.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::u16string_view view = texts[i].view();
        EXPECT_TRUE(std::all_of(view.begin(), view.end(), [&](char16_t c) { return c == i + 1; })) << i;
    }
}

TEST(TextArena, AClosedBooksBlockGoesBackToTheSystem) {
    tav::TextArena arena;
    std::vector<tav::TextArena::Text> book;
    for (int i = 0; i < 8; ++i) {
        book.push_back(arena.allocate(540000));
        fill(book.back(), u'x');
    }
    const long loaded = residentAnonKiB();
    book.clear(); // the book closes; the next one is small
    tav::TextArena::Text small = arena.allocate(10);
    EXPECT_LT(residentAnonKiB(), loaded - 6 * 1024);
    tav::TextArena::Text next = arena.allocate(540000);
    const std::u16string_view view = next.view();
    EXPECT_TRUE(std::all_of(view.begin(), view.end(), [](char16_t c) { return c == 0; }));
}

TEST(TextArena, EmptiedBoxesGiveTheirTextsBack) {
    tav::QtTextBoxes boxes;
    std::vector<tav::BoxId> ids;
    const std::string chunk(1u << 20, 'a'); // 2 MiB of UTF-16 each
    for (int i = 0; i < 8; ++i) {
        ids.push_back(boxes.copyTemplate());
        boxes.setText(ids.back(), chunk);
    }
    const long loaded = residentAnonKiB();
    for (const tav::BoxId id : ids)
        boxes.setText(id, {});
    EXPECT_LT(residentAnonKiB(), loaded - 12 * 1024);
}

} // namespace

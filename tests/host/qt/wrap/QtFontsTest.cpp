/*
 * Checks how point sizes become pixel sizes and how face names from the settings lead to installed
 * fonts. The tests ask MakeFont for a font, then compare its pixel size, the family Qt matched, or
 * the whole font built from a FontDesc.
 */
#include "host/qt/wrap/QtFonts.h"

#include <QFontInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Pixels are points * 96 / 72, rounded to nearest: 11 gives 14.67, so 15. From 200 points up the
// result stays at 267; zero and negative sizes give 1.
TEST(QtFonts, PointsBecomePixelsAt96Dpi) {
    // Sizes a hand-edited setting can hold stay within what fonts render.
    const std::pair<int, int> cases[] = {{9, 12},      {10, 13},          {11, 15},   {12, 16},
                                         {14, 19},     {72, 96},          {200, 267}, {201, 267},
                                         {49152, 267}, {2147483647, 267}, {0, 1},     {-3, 1}};
    for (auto [points, pixels] : cases) {
        SCOPED_TRACE(points);
        EXPECT_EQ(tav::PointsToPixels(points), pixels);
        EXPECT_EQ(tav::MakeFont("宋体", points).pixelSize(), pixels);
    }
}

TEST(QtFonts, SettingsFacesFindInstalledFamilies) {
    struct Case {
        std::string face;
        QStringList families;
    };
    const Case cases[] = {
        {"宋体", {"Noto Serif CJK SC", "AR PL UMing CN"}},
        {"微软雅黑", {"Noto Sans CJK SC", "WenQuanYi Micro Hei"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // QFontInfo names the family Qt matched, while the QFont itself would repeat the one
        // requested.
        const QString family = QFontInfo(tav::MakeFont(c.face, 10)).family();
        EXPECT_TRUE(c.families.contains(family, Qt::CaseInsensitive)) << family.toStdString();
    }
}

TEST(QtFonts, CanvasFontDescriptionGivesTheSameFont) {
    tav::FontDesc desc;
    desc.face = "微软雅黑";
    desc.size = 12;
    desc.underline = true;
    EXPECT_EQ(tav::MakeFont(desc), tav::MakeFont("微软雅黑", 12, false, false, true));
}

} // namespace

#include "QtFonts.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace tav {
namespace {

struct Substitution {
    const char* face; // UTF-8
    const char* families;
};

// Installed replacements in order of preference; Qt takes the first one present.
constexpr Substitution kSubstitutions[] = {
    {"宋体", "Noto Serif CJK SC,AR PL UMing CN,Noto Sans CJK SC,WenQuanYi Micro Hei"},
    {"新宋体", "Noto Serif CJK SC,AR PL UMing CN,Noto Sans CJK SC,WenQuanYi Micro Hei"},
    {"SimSun", "Noto Serif CJK SC,AR PL UMing CN,Noto Sans CJK SC,WenQuanYi Micro Hei"},
    {"仿宋", "Noto Serif CJK SC,AR PL UMing CN,Noto Sans CJK SC,WenQuanYi Micro Hei"},
    {"楷体", "AR PL UKai CN,Noto Serif CJK SC,Noto Sans CJK SC,WenQuanYi Micro Hei"},
    {"微软雅黑", "Noto Sans CJK SC,WenQuanYi Micro Hei,Noto Serif CJK SC"},
    {"Microsoft YaHei", "Noto Sans CJK SC,WenQuanYi Micro Hei,Noto Serif CJK SC"},
    {"黑体", "Noto Sans CJK SC,WenQuanYi Micro Hei,Noto Serif CJK SC"},
    {"SimHei", "Noto Sans CJK SC,WenQuanYi Micro Hei,Noto Serif CJK SC"},
    {"Arial", "Liberation Sans,DejaVu Sans"},
    {"Times New Roman", "Liberation Serif,DejaVu Serif"},
    {"Courier New", "Liberation Mono,DejaVu Sans Mono"},
};

} // namespace

void InstallFontSubstitutions() {
    for (const Substitution& s : kSubstitutions)
        QFont::insertSubstitutions(QString::fromUtf8(s.face),
                                   QString::fromUtf8(s.families).split(u',', Qt::SkipEmptyParts));
}

int PointsToPixels(int points) {
    // Fonts are asked for no more than 267 pixels (200 points): far larger
    // sizes overflow inside the font engine and crash it.
    constexpr int kMaxPoints = 200;
    return points > 0 ? (std::min(points, kMaxPoints) * 96 + 36) / 72 : 1;
}

QFont MakeFont(const std::string& face, int points, bool bold, bool italic, bool underline, bool strikeout) {
    QFont font(QString::fromStdString(face));
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeout);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont MakeFont(const FontDesc& desc) {
    return MakeFont(desc.face, desc.size, desc.bold, desc.italic, desc.underline, desc.strikeout);
}

} // namespace tav

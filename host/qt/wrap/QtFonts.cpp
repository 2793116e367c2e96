#include "QtFonts.h"

#include <QFontDatabase>
#include <QSet>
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

// Emoji in colour. fontconfig's own fallback takes the first font holding a
// character, which for the common emoji is DejaVu Sans, in black and white.
constexpr char kEmojiFamily[] = "Noto Color Emoji";

// The font families installed, in lower case; read once (Qt itself sees the
// fonts of its start only).
bool IsInstalled(const QString& family) {
    static const QSet<QString> installed = [] {
        QSet<QString> families;
        for (const QString& f : QFontDatabase::families())
            families.insert(f.toLower());
        return families;
    }();
    return installed.contains(family.toLower());
}

// The families a face is drawn with, in order: the face and its
// substitutions up to the first one installed, which Qt draws with; then the
// emoji font, the first Qt falls back to for a character that font lacks;
// then the other substitutions, and after them fontconfig's own fallbacks.
// The emoji font never comes first: a face of which nothing is installed is
// left to fontconfig, as is everything when the emoji font is missing.
QStringList familiesOf(const QString& face) {
    QStringList chain{face};
    chain += QFont::substitutes(face);
    const auto drawn = std::find_if(chain.begin(), chain.end(), IsInstalled);
    if (drawn == chain.end() || !IsInstalled(QString::fromLatin1(kEmojiFamily)))
        return {face};
    const qsizetype at = drawn - chain.begin() + 1;
    QStringList families = chain.mid(0, at);
    families += QString::fromLatin1(kEmojiFamily);
    families += chain.mid(at);
    return families;
}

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
    QFont font;
    font.setFamilies(familiesOf(QString::fromStdString(face)));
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

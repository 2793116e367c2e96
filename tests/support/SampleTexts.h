#pragma once

#include <string>

namespace tav::test {

// A short Traditional Chinese novel of headed chapters (written for these
// tests), CR LF line ends: what Taiwanese and Hong Kong sites offer in Big5.
inline std::string TraditionalNovel(int chapters, int paragraphs = 6) {
    static const char* const sentences[] = {
        "夜色漸深，城裡的燈火一盞一盞熄滅。",
        "他站在舊書店門口，望著對街那扇半開的窗戶。",
        "多年前離開這裡時說過的話，如今想來卻像別人的故事。",
        "雨還在下，街道兩旁的積水映著微弱的光。",
        "她輕輕關上門，把信放進抽屜最深處，沒有再看一眼。",
        "遠處傳來鐘聲，彷彿整座城市都在等待什麼。",
        "這些年來，他學會了沉默，也學會了在黑暗裡辨認方向。",
        "茶已經涼了，爐火卻還溫著，窗外的樹影搖晃不定。",
    };
    static const char* const numerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    std::string text;
    for (int c = 0; c < chapters; ++c) {
        text += std::string("第") + numerals[c % 10] + "章 歸途\r\n";
        for (int p = 0; p < paragraphs; ++p) {
            text += "　　";
            for (int s = 0; s < 3; ++s)
                text += sentences[(c * 7 + p * 3 + s) % 8];
            text += "\r\n";
        }
    }
    return text;
}

} // namespace tav::test

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav::test {

// Made-up book text (UTF-8, every character in GBK) that walks the corners of
// line breaking: mostly Chinese paragraphs, but also closing and opening
// punctuation in runs, ellipses and dashes longer than a line, numbers, Latin
// words short and longer than a line, spaces and ideographic spaces (leading,
// inner, in runs wider than a line), kana, Greek, full-width Latin, tabs, empty
// paragraphs, and CR LF, LF and CR breaks. The same seed gives the same text.
inline std::string MixedText(std::uint64_t seed, int paragraphs) {
    static constexpr std::string_view kWords[] = {"的", "了", "我", "他", "她", "说", "道", "看", "着",
                                                  "天", "地", "人", "心", "剑", "光", "风", "云", "一",
                                                  "不", "是", "在", "有", "这", "那", "时", "候", "已",
                                                  "经", "突", "然", "微", "笑", "长", "老", "弟", "子"};
    static constexpr std::string_view kPunctuation[] = {
        "，", "。", "、", "！", "？", "：", "；", "“",  "”",  "「", "」",  "『",  "』",   "（",   "）", "《",
        "》", "…",  "……", "——", "～", "·",  "【", "】", "〔", "〕", "，“", "。”", "！」", "？』", "”，"};
    // Digits, spaces and symbols: Common characters, which Chinese paragraphs
    // mix in and which the fast path takes.
    static constexpr std::string_view kCommon[] = {
        "　",
        "　　",
        " ",
        "   ",
        "2024",
        "3.14",
        "1,000",
        "50%",
        "$20",
        "!?",
        "·",
        "─━│",
        "“”“”",
        "，，，，，，",
        "》》》》》",
        "……………………………………………………",
        "————————————————————————————————",
        "1234567890123456789012345678901234567890",
        "　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　"};
    // Latin words (ASCII letters take the fast line breaking too), other
    // scripts, tabs and the like, which the full layout takes.
    static constexpr std::string_view kForeign[] = {
        "hello",  "world",  "well-known", "http://example.com/path?q=1",
        "ＡＢＣ", "１２３", "ひらがな",   "カタカナ",
        "αβγ",    "абв",    "\t",         "(a)",
        "C++",    "e.g.",   "No.7",       "supercalifragilisticexpialidocioussupercalifragilistic"};
    static constexpr std::string_view kBreaks[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};

    std::uint64_t state = seed;
    const auto next = [&](std::uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    std::string text;
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            text += kBreaks[next(std::size(kBreaks))];
        const std::uint64_t kind = next(10);
        if (kind == 0)
            continue; // an empty paragraph
        if (next(3) == 0)
            text += "　　";
        const int tokens = static_cast<int>(next(kind < 4 ? 200 : 60));
        for (int t = 0; t < tokens; ++t) {
            const std::uint64_t pick = next(100);
            if (pick < 70)
                text += kWords[next(std::size(kWords))];
            else if (pick < 90 || kind < 5)
                text += kPunctuation[next(std::size(kPunctuation))];
            else if (kind < 9)
                text += kCommon[next(std::size(kCommon))];
            else
                text += kForeign[next(std::size(kForeign))];
        }
    }
    return text;
}

} // namespace tav::test

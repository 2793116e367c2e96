#pragma once

#include <optional>
#include <string>

namespace tav {

// The page's margins in pixels: where the text starts (left, top) and what it
// leaves free (right, bottom). The status line, when shown, sits above the
// top margin.
struct PageMargins {
    int left = 18;
    int top = 6;
    int right = 0;
    int bottom = 0;
    bool operator==(const PageMargins&) const = default;
};

// How the user made the page comfortable to read. Every default leaves the
// page exactly as it has always been: spacing 1.0, no margins of one's own,
// half transparency at 125 of 255, no tinted page, the text as the book has it.
struct ReadingLook {
    // A factor of the line pitch, 1.0 .. 2.5.
    double LineSpacing = 1.0;
    // Nothing: the page's own margins (text at x 18, lines from 6 or 28).
    std::optional<PageMargins> Margins;
    // The window's alpha (0..255) of half transparency, from "透明度" in percent.
    int TranslucentAlpha = 125;
    // The tinted page: the see-through page's background drawn at TintAlpha
    // (0..255) instead of cut out, so the text stays readable over any window.
    bool TintedPage = false;
    int TintAlpha = 153;
    // Cleaning of the book's text ("文本净化") and the lines it dropped from
    // the book loaded last.
    bool Cleaning = false;
    int LinesDropped = 0;
    // CleaningStateOf the book loaded last, as its text was laid out.
    std::string LoadedCleaning = "0";
    // Hiding by itself: the page fades out when the pointer leaves the reader
    // ("离开隐藏"), and the reader hides as the boss key hides it after
    // IdleHideSeconds without a page turn, a click or the pointer over it
    // ("闲置隐藏", 0: never). FadedOut, PointerWasOver, FadedAtMs are the
    // watch's own; LastUseMs is also set by every page shown.
    bool LeaveHide = false;
    int IdleHideSeconds = 0;
    bool FadedOut = false;
    bool PointerWasOver = false;
    long long LastUseMs = 0;
    long long FadedAtMs = 0;
    // Reading aloud: on, the page being spoken, and paused because the
    // reader was hidden. Rate -10 .. 10 ("朗读语速"), voice "" the engine's
    // ("朗读声音").
    bool ReadingAloud = false;
    int SpokenPage = 0;
    bool SpeechPaused = false;
    int SpeechRate = 0;
    std::string SpeechVoice;
};

} // namespace tav

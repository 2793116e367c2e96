#pragma once

#include "state/App.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tav {

// Half transparency's level: "其他/透明度" in percent (10..100) to the
// window's alpha (0..255) and back; the two round-trip.
int PercentToAlpha(int percent);
int AlphaToPercent(int alpha);

// Reads what makes the page comfortable into AppState::Reading at start-up:
// the level of half transparency, the tinted page and its alpha, cleaning,
// the line spacing and the margins. Missing keys keep today's page.
void ReadReadingSettings(App& app);

// The face list of "组合框2": the three the reader has always offered, then
// every installed family with the Chinese characters, each once.
std::vector<std::string> FaceList(const SettingsWindow& window);

// The settings window: fills the tab "阅读" (and the face list, with the
// present face selected), and saves what the user left there. Saving writes
// only the keys whose value changed and applies opacity and the tinted page
// at once; spacing and margins take effect with the re-layout that follows.
void FillReadingTab(App& app);
void SaveReadingTab(App& app);

// What the tab says: without a compositing manager the window's alpha is not
// shown and the tinted page is the solid dark page; with cleaning on, how
// many lines the rules dropped from the book loaded last.
std::string ReadingNote(bool compositing, const ReadingLook& look);

// Ctrl and a wheel notch with the pointer over the reader in front: half transparency 5 %
// more (away) or less (toward) opaque, applied and saved. False (nothing
// done) for any other wheel or mouse event, so the wheel turns pages.
bool ChangeOpacityByWheel(App& app, std::uint32_t mouseData);

} // namespace tav

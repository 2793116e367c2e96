/*
 * Moves the reading settings between the settings file, AppState::Reading and the reading tab. At
 * start-up ReadReadingSettings fills the state; FillReadingTab copies it into the window's
 * controls and SaveReadingTab takes them back, writing changed keys and applying opacity and tint.
 * Users see and store percentages, while the state holds alphas, so values pass through
 * PercentToAlpha and AlphaToPercent on the way. Ctrl with the wheel changes the same opacity level
 * without the window.
 */
#include "window/ReadingSettings.h"

#include "host/text/TextOps.h"

#include "pages/PageLayout.h"
#include "state/Settings.h"
#include "window/HideBySelf.h"
#include "window/ReadAloud.h"
#include "window/SeeThrough.h"
#include "window/WindowSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tav {

namespace {

constexpr int kMinPercent = 10;
constexpr int kMaxPercent = 100;
constexpr int kWheelStepPercent = 5;
// The tinted page's background when the user has not chosen: 60 %.
constexpr int kDefaultTintPercent = 60;

std::string switchText(bool on) {
    return on ? "真" : "假";
}

// A percentage setting, or fallback when the key is missing or unreadable.
int readPercent(App& app, const std::string& key, int fallback) {
    // Only text that starts with a digit counts as a number: "-5" gives the fallback, while "5" is
    // raised to 10. The fallback itself is returned unclamped, which lets a caller pass 0 to mark
    // a missing value.
    const std::string text = ReadOtherSetting(app, key);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return fallback;
    return std::clamp(LeadingInt(text), kMinPercent, kMaxPercent);
}

// The comparison is with the stored text, so a value typed in another form but normalised to the
// same text causes no write.
void writeIfChanged(App& app, const std::string& section, const std::string& key, const std::string& value) {
    if (ReadSetting(app, section, key) != value)
        WriteSetting(app, section, key, value);
}

// The page's alpha now follows the chosen level when half transparency is on.
void applyTranslucency(App& app) {
    AppState& s = app.state;
    // With half transparency off, a new level is only remembered in TranslucentAlpha and the
    // window keeps its present opacity.
    if (!s.Input.TextTranslucent)
        return;
    s.Opacity = s.Reading.TranslucentAlpha;
    ApplyLayered(app, s.Opacity);
}

} // namespace

// Rounding to the nearest step is what makes whole percentages survive the round trip: 10 % is
// 25.5, stored as 26, and 26 is 10.2 %, read back as 10. Truncating would give 25 and then 9.
int PercentToAlpha(int percent) {
    return static_cast<int>(std::lround(std::clamp(percent, 0, 100) * 255 / 100.0));
}

int AlphaToPercent(int alpha) {
    return static_cast<int>(std::lround(std::clamp(alpha, 0, 255) * 100 / 255.0));
}

void ReadReadingSettings(App& app) {
    ReadingLook& r = app.state.Reading;
    const ReadingLook defaults;
    const int opacity = readPercent(app, "透明度", 0);
    // readPercent returns at least 10 for a readable value, so 0 can only mean that the key gave
    // none, and the built-in alpha is used.
    r.TranslucentAlpha = opacity ? PercentToAlpha(opacity) : defaults.TranslucentAlpha;
    r.TintedPage = SettingOn(ReadOtherSetting(app, "半透明底色"));
    r.TintAlpha = PercentToAlpha(readPercent(app, "底色不透明度", kDefaultTintPercent));
    r.Cleaning = SettingOn(ReadOtherSetting(app, "文本净化"));
    ReadSpeechSettings(app);
    ReadPageLayout(app);
}

std::vector<std::string> FaceList(const SettingsWindow& window) {
    // FillReadingTab relies on exactly three faces standing first, in this order. It hands the
    // window only the faces after them, yet selects by position in the whole list.
    std::vector<std::string> faces{"宋体", "Arial", "微软雅黑"};
    for (const std::string& face : window.installedChineseFaces())
        if (std::find(faces.begin(), faces.end(), face) == faces.end())
            faces.push_back(face);
    return faces;
}

void FillReadingTab(App& app) {
    const AppState& s = app.state;
    SettingsWindow& w = app.host.settingsWindow();
    const std::vector<std::string> faces = FaceList(w);
    w.setFaceItems({faces.begin() + 3, faces.end()});
    const auto at = std::find(faces.begin(), faces.end(), s.FontName);
    // The first installed face added after the three fixed ones has index 3. An empty or unlisted
    // font name selects nothing, and saving then keeps the present font because selectedFace is
    // empty.
    w.setFaceIndex(s.FontName.empty() || at == faces.end() ? -1 : static_cast<int>(at - faces.begin()));

    ReadingControls c;
    c.opacityPercent = AlphaToPercent(s.Reading.TranslucentAlpha);
    c.tintedPage = s.Reading.TintedPage;
    c.tintPercent = AlphaToPercent(s.Reading.TintAlpha);
    c.lineSpacing = LineSpacingText(s.Reading.LineSpacing);
    c.margins = MarginsText(s.Reading.Margins);
    c.cleaning = s.Reading.Cleaning;
    c.leaveHide = s.Reading.LeaveHide;
    c.idleSeconds = s.Reading.IdleHideSeconds;
    c.speechRate = s.Reading.SpeechRate;
    c.voice = s.Reading.SpeechVoice;
    w.setVoiceItems(app.host.speech().voices());
    w.setReading(c);
    w.setReadingNote(ReadingNote(app.host.windowEffects().compositing(), s.Reading));
}

void SaveReadingTab(App& app) {
    AppState& s = app.state;
    ReadingLook& r = s.Reading;
    const ReadingControls c = app.host.settingsWindow().reading();

    const int opacity = std::clamp(c.opacityPercent, kMinPercent, kMaxPercent);
    // Compared as percentages, because alphas are finer than the control can show. An alpha of 127
    // appears as 50 %, and saving it untouched keeps 127 instead of turning it into 128.
    if (opacity != AlphaToPercent(r.TranslucentAlpha)) {
        r.TranslucentAlpha = PercentToAlpha(opacity);
        WriteOtherSetting(app, "透明度", std::to_string(opacity));
        applyTranslucency(app);
    }
    const int tint = std::clamp(c.tintPercent, kMinPercent, kMaxPercent);
    if (c.tintedPage != r.TintedPage || tint != AlphaToPercent(r.TintAlpha)) {
        r.TintedPage = c.tintedPage;
        r.TintAlpha = PercentToAlpha(tint);
        WriteOtherSetting(app, "半透明底色", switchText(r.TintedPage));
        WriteOtherSetting(app, "底色不透明度", std::to_string(tint));
        // ApplyTint reads the switch and the alpha from the state, so both must be set before it
        // is called.
        ApplyTint(app);
    }
    // Stored as the layout reads them, so what is saved is what is shown.
    writeIfChanged(app, "窗口", "行距", LineSpacingText(ParseLineSpacing(c.lineSpacing)));
    writeIfChanged(app, "窗口", "页边距", MarginsText(ParseMargins(c.margins)));
    if (c.cleaning != r.Cleaning)
        WriteOtherSetting(app, "文本净化", switchText(c.cleaning));
    r.Cleaning = c.cleaning;
    if (c.leaveHide != r.LeaveHide)
        WriteOtherSetting(app, "离开隐藏", switchText(c.leaveHide));
    if (const int idle = std::max(0, c.idleSeconds); idle != r.IdleHideSeconds)
        WriteOtherSetting(app, "闲置隐藏", std::to_string(idle));
    // Called once both hiding keys are written; this function itself leaves LeaveHide and
    // IdleHideSeconds in the state unchanged.
    StartHidingBySelf(app);
    if (const int rate = std::clamp(c.speechRate, -10, 10); rate != r.SpeechRate)
        WriteOtherSetting(app, "朗读语速", std::to_string(rate));
    if (c.voice != r.SpeechVoice)
        WriteOtherSetting(app, "朗读声音", c.voice);
    // Rereads the two speech keys just written, so the state holds the new rate and voice before
    // they go to the engine below. When nothing is being read that step is skipped, since
    // ToggleReadingAloud sets both at its start.
    ReadSpeechSettings(app);
    if (r.ReadingAloud) {
        app.host.speech().setRate(r.SpeechRate / 10.0);
        app.host.speech().setVoice(r.SpeechVoice);
    }
    // Line spacing and margins were only written above; this brings them into the state.
    ReadPageLayout(app);
}

// The two parts are independent: either can stand alone, both are joined by a line break, and
// neither gives an empty note.
std::string ReadingNote(bool compositing, const ReadingLook& look) {
    std::string note;
    if (!compositing)
        note = "无合成管理器: 透明度无效, 半透明底色为深色页。";
    if (look.Cleaning) {
        if (!note.empty())
            note += "\n";
        note += "文本净化: 本书删去 " + std::to_string(look.LinesDropped) + " 行 (规则见 净化规则.txt)。";
    }
    return note;
}

// The result tells MouseHookProc whether the notch has been used up: true keeps it from also
// turning a page, so the tests come before any change.
bool ChangeOpacityByWheel(App& app, std::uint32_t mouseData) {
    AppState& s = app.state;
    if (mouseData != mouse::kNotchAway && mouseData != mouse::kNotchToward)
        return false;
    GlobalInput& input = app.host.globalInput();
    if (!input.controlKeyHeld() || !input.mainWindowInFront())
        return false;
    // Over the page: Ctrl and the wheel elsewhere belong to the other windows.
    const ScreenRect page = app.host.windowEffects().windowRect(Control::MainWindow);
    const Point at = app.host.mousePosition();
    // The right and bottom edges are outside: a window from 100 to 500 covers x from 100 to 499.
    if (at.x < page.left || at.x >= page.right || at.y < page.top || at.y >= page.bottom)
        return false;
    const int step = mouseData == mouse::kNotchAway ? kWheelStepPercent : -kWheelStepPercent;
    // The step is taken in percent, not in alpha: 153 is 60 %, one notch away makes 65 %, stored
    // as alpha 166. At 98 % the same notch stops at 100.
    const int percent =
        std::clamp(AlphaToPercent(s.Reading.TranslucentAlpha) + step, kMinPercent, kMaxPercent);
    s.Reading.TranslucentAlpha = PercentToAlpha(percent);
    // The wheel shows the level it sets: half transparency is on from now.
    s.Input.TextTranslucent = true;
    applyTranslucency(app);
    WriteOtherSetting(app, "透明度", std::to_string(percent));
    return true;
}

} // namespace tav

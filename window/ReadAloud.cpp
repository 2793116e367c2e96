/*
 * Reads the book aloud page by page, with ReadingAloud, SpeechPaused and SpokenPage in
 * AppState::Reading as its whole state. Toggling starts at the current page; each finished page
 * leads through OnSpeechFinished to speakFrom for the next. FollowReaderForSpeech compares the
 * page on screen with SpokenPage to notice that the user has turned it, so SpokenPage must be set
 * whenever speech starts.
 */
#include "window/ReadAloud.h"

#include "host/text/TextOps.h"
#include "pages/PagePainter.h"
#include "state/Settings.h"
#include "window/WindowSettings.h"

#include <algorithm>

namespace tav {

namespace {

// The page's lines as one text, a line break between them; "" for a page of
// blank lines.
std::string pageText(App& app, int page) {
    std::string text;
    for (const std::string& line : SplitText(ComposePage(app, page), kPageLineSeparator)) {
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

void setMenuText(App& app) {
    app.host.setMenuItemText(MenuItem::ReadAloud, app.state.Reading.ReadingAloud ? "停止朗读.." : "朗读..");
}

void stopReading(App& app) {
    ReadingLook& r = app.state.Reading;
    // Cleared before the engine is stopped, so that an OnSpeechFinished arriving from then on
    // returns at once instead of turning the page.
    r.ReadingAloud = false;
    r.SpeechPaused = false;
    app.host.speech().stop();
    setMenuText(app);
}

// Speaks the page shown; pages without text are turned past at once.
void speakFrom(App& app, int page) {
    AppState& s = app.state;
    // With pages 5 and 6 blank, a call for page 5 shows and speaks page 7. When no page up to the
    // last has text, reading ends and the page on screen stays.
    for (; page <= s.PageCount; ++page) {
        const std::string text = pageText(app, page);
        if (text.empty())
            continue;
        if (page != s.CurrentPage)
            ShowPage(app, page);
        s.Reading.SpokenPage = page;
        app.host.speech().say(text);
        return;
    }
    stopReading(app);
}

} // namespace

void ReadSpeechSettings(App& app) {
    ReadingLook& r = app.state.Reading;
    r.SpeechRate = std::clamp(ReadSettingNumber(app, "其他", "朗读语速"), -10, 10);
    r.SpeechVoice = ReadOtherSetting(app, "朗读声音");
}

void ToggleReadingAloud(App& app) {
    AppState& s = app.state;
    if (s.Reading.ReadingAloud) {
        stopReading(app);
        return;
    }
    if (s.CurrentPage <= 0 || s.PageCount <= 0)
        return;
    Speech& speech = app.host.speech();
    // The stored rate of -10 to 10 becomes -1.0 to 1.0 for the engine, so 5 is passed as 0.5.
    speech.setRate(s.Reading.SpeechRate / 10.0);
    speech.setVoice(s.Reading.SpeechVoice);
    // Tested before any reading state changes, so a refusal leaves the menu item and flags as they
    // were.
    if (speech.state() == Speech::State::Unavailable || speech.state() == Speech::State::Failed) {
        app.host.messageBox("没有找到可用的语音引擎(speech-dispatcher 或 flite), 无法朗读。", msgbox::kOk);
        return;
    }
    s.Reading.ReadingAloud = true;
    s.Reading.SpeechPaused = false;
    setMenuText(app);
    speakFrom(app, s.CurrentPage);
}

void OnSpeechFinished(App& app) {
    AppState& s = app.state;
    if (!s.Reading.ReadingAloud || s.Reading.SpeechPaused)
        return;
    if (s.CurrentPage >= s.PageCount || s.CurrentPage <= 0) {
        stopReading(app);
        return;
    }
    speakFrom(app, s.CurrentPage + 1);
}

void FollowReaderForSpeech(App& app) {
    AppState& s = app.state;
    ReadingLook& r = s.Reading;
    if (!r.ReadingAloud)
        return;
    Speech& speech = app.host.speech();
    if (s.PageCount <= 0) {
        stopReading(app);
        return;
    }
    const bool shown = app.host.controlVisible(Control::MainWindow);
    if (!shown) {
        if (!r.SpeechPaused) {
            r.SpeechPaused = true;
            speech.pause();
        }
        return;
    }
    // Checked before the resume below: a reader hidden on page 4 and shown again on page 6 starts
    // page 6 afresh instead of finishing page 4.
    if (s.CurrentPage != r.SpokenPage) {
        r.SpeechPaused = false;
        speech.stop();
        speakFrom(app, s.CurrentPage);
        return;
    }
    if (r.SpeechPaused) {
        r.SpeechPaused = false;
        speech.resume();
    }
}

} // namespace tav

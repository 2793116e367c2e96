/*
 * Models speech as a small state machine: say() enters Speaking, pause() and resume() switch
 * between Speaking and Paused, and stop() or finish() leads back to Ready. While the engine is
 * unavailable, say() yields Unavailable. Only finish() sends an event, so stopping is silent.
 */
#pragma once

#include "host/api/HostEvents.h"
#include "host/api/Speech.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tav {

// A speech engine for logic tests: records what it was asked to say, and the
// test says when the text has been spoken (finish()).
class FakeSpeech final : public Speech {
public:
    explicit FakeSpeech(std::function<HostEvents*()> sink) : m_sink(std::move(sink)) {}

    State state() const override { return m_state; }
    void say(const std::string& text) override {
        // Recorded even when the engine is unavailable, so a test can see the attempt.
        m_said.push_back(text);
        m_state = m_available ? State::Speaking : State::Unavailable;
    }
    void stop() override {
        ++m_stops;
        // Stopping an unavailable engine must not make it look ready, though the stop is still
        // counted.
        if (m_available)
            m_state = State::Ready;
    }
    void pause() override {
        if (m_state == State::Speaking)
            m_state = State::Paused;
    }
    void resume() override {
        if (m_state == State::Paused)
            m_state = State::Speaking;
    }
    void setRate(double rate) override { m_rate = rate; }
    std::vector<std::string> voices() const override { return m_voices; }
    void setVoice(const std::string& name) override { m_voice = name; }

    // The engine reaches the end of the text it speaks.
    void finish() {
        // Paused or stopped text cannot reach its end, so no event is sent.
        if (m_state != State::Speaking)
            return;
        // Ready is set before the event, so a handler that calls say() for the next text leaves
        // the state at Speaking.
        m_state = State::Ready;
        if (HostEvents* sink = m_sink())
            sink->onSpeechFinished();
    }
    void setAvailable(bool available) {
        m_available = available;
        m_state = available ? State::Ready : State::Unavailable;
    }
    void setVoices(std::vector<std::string> voices) { m_voices = std::move(voices); }
    const std::vector<std::string>& said() const { return m_said; }
    int stops() const { return m_stops; }
    double rate() const { return m_rate; }
    const std::string& voice() const { return m_voice; }

private:
    std::function<HostEvents*()> m_sink;
    State m_state = State::Ready;
    bool m_available = true;
    std::vector<std::string> m_said;
    std::vector<std::string> m_voices;
    std::string m_voice;
    double m_rate = 0;
    int m_stops = 0;
};

} // namespace tav

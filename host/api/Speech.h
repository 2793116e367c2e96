#pragma once

#include <string>
#include <vector>

namespace tav {

// The desktop's speech engine, reading text aloud. Texts are UTF-8. When the
// engine has spoken a text to its end (not when it was stopped),
// HostEvents::onSpeechFinished arrives.
class Speech {
public:
    enum class State { Unavailable, Ready, Speaking, Paused, Failed };

    virtual ~Speech() = default;

    virtual State state() const = 0;
    // Speaks text, replacing what was being spoken.
    virtual void say(const std::string& text) = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // -1.0 (slowest) .. 1.0 (fastest), 0 the engine's own rate.
    virtual void setRate(double rate) = 0;
    // The engine's voices for Chinese (all of them when it has none), and
    // choosing one by name ("" the engine's default).
    virtual std::vector<std::string> voices() const = 0;
    virtual void setVoice(const std::string& name) = 0;
};

// Where no engine is: nothing is ever spoken.
class NoSpeech final : public Speech {
public:
    State state() const override { return State::Unavailable; }
    void say(const std::string&) override {}
    void stop() override {}
    void pause() override {}
    void resume() override {}
    void setRate(double) override {}
    std::vector<std::string> voices() const override { return {}; }
    void setVoice(const std::string&) override {}
};

} // namespace tav

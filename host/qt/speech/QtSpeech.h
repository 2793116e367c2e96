#pragma once

#include "host/api/Speech.h"

#include <QObject>
#include <QTextToSpeech>
#include <functional>
#include <memory>

namespace tav {

// Reading aloud through QTextToSpeech: speech-dispatcher's engine where
// Qt's plugin for it is installed, else flite. The engine is made on first
// use (speech-dispatcher starts its server then), not at start-up. onFinished
// runs when a text has been spoken to its end: the engine went from speaking
// back to ready without a stop in between.
class QtSpeech final : public QObject, public Speech {
    Q_OBJECT
public:
    explicit QtSpeech(std::function<void()> onFinished, QObject* parent = nullptr);
    ~QtSpeech() override;

    State state() const override;
    void say(const std::string& text) override;
    void stop() override;
    void pause() override;
    void resume() override;
    void setRate(double rate) override;
    std::vector<std::string> voices() const override;
    void setVoice(const std::string& name) override;

    // The engine in use ("speechd", "flite"), "" before the first use or when none is installed.
    QString engineName() const { return m_engineName; }

private:
    QTextToSpeech* engine();
    void stateChanged(QTextToSpeech::State state);

    std::function<void()> m_onFinished;
    QTextToSpeech* m_engine = nullptr;
    QString m_engineName;
    bool m_tried = false;
    // The text said last has been heard speaking, and was not stopped since.
    bool m_speaking = false;
    bool m_stopped = false;
};

} // namespace tav

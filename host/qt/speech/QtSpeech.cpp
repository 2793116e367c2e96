/*
 * Speaks text through Qt TextToSpeech. engine() picks and sets up an engine on first use by say,
 * setRate or setVoice, and the other methods do without one until then. m_speaking and m_stopped
 * filter the engine's state changes, so that m_onFinished runs when speech ends by itself and not
 * after stop.
 */
#include "host/qt/speech/QtSpeech.h"

#include "host/qt/common/QtText.h"

#include <QLocale>
#include <QVoice>
#include <algorithm>

namespace tav {

namespace {

// The engines in the order they are tried.
constexpr const char* kEngines[] = {"speechd", "flite"};

bool chinese(const QLocale& locale) {
    return locale.language() == QLocale::Chinese;
}

} // namespace

QtSpeech::QtSpeech(std::function<void()> onFinished, QObject* parent)
    : QObject(parent), m_onFinished(std::move(onFinished)) {}

QtSpeech::~QtSpeech() = default;

QTextToSpeech* QtSpeech::engine() {
    if (m_tried)
        return m_engine;
    // Set before the search, so a search that found nothing is not repeated.
    m_tried = true;
    const QStringList installed = QTextToSpeech::availableEngines();
    for (const char* name : kEngines) {
        const QString engineName = QString::fromLatin1(name);
        if (!installed.contains(engineName))
            continue;
        auto* candidate = new QTextToSpeech(engineName, this);
        // An engine can be installed and still fail to start; the next name is tried then.
        if (candidate->state() == QTextToSpeech::Error) {
            delete candidate;
            continue;
        }
        m_engine = candidate;
        m_engineName = engineName;
        break;
    }
    if (!m_engine)
        return nullptr;
    // A Chinese voice where the engine has one: the books are Chinese.
    const QList<QLocale> locales = m_engine->availableLocales();
    if (const auto it = std::find_if(locales.begin(), locales.end(), chinese); it != locales.end())
        m_engine->setLocale(*it);
    // Connected after the locale is set, so changes during the setup do not reach stateChanged.
    connect(m_engine, &QTextToSpeech::stateChanged, this, &QtSpeech::stateChanged);
    return m_engine;
}

void QtSpeech::stateChanged(QTextToSpeech::State state) {
    if (state == QTextToSpeech::Speaking) {
        m_speaking = !m_stopped;
        return;
    }
    // Ready is an end only after Speaking was seen. The flag is cleared before the callback, which
    // may call say() and so start the next speech.
    if (state == QTextToSpeech::Ready && m_speaking && !m_stopped) {
        m_speaking = false;
        if (m_onFinished)
            m_onFinished();
    }
}

Speech::State QtSpeech::state() const {
    // Before the first use the state is Ready, so that a caller goes on to say(), which makes the
    // engine.
    if (!m_engine)
        return m_tried ? State::Unavailable : State::Ready;
    switch (m_engine->state()) {
    case QTextToSpeech::Ready:
        return State::Ready;
    case QTextToSpeech::Speaking:
        return State::Speaking;
    case QTextToSpeech::Paused:
        return State::Paused;
    case QTextToSpeech::Error:
        break;
    }
    return State::Failed;
}

void QtSpeech::say(const std::string& text) {
    QTextToSpeech* tts = engine();
    if (!tts)
        return;
    m_stopped = false;
    // Cleared before the engine speaks: a Ready from the speech this text replaces must not count
    // as its end.
    m_speaking = false;
    tts->say(FromUtf8(text));
}

void QtSpeech::stop() {
    if (!m_engine)
        return;
    // Both flags are set first, because the engine may report Ready from within stop().
    m_stopped = true;
    m_speaking = false;
    m_engine->stop();
}

void QtSpeech::pause() {
    if (m_engine)
        m_engine->pause();
}

void QtSpeech::resume() {
    if (m_engine)
        m_engine->resume();
}

void QtSpeech::setRate(double rate) {
    // Qt's rate runs from -1 to 1 with 0 as normal; 1.5 becomes 1.
    if (QTextToSpeech* tts = engine())
        tts->setRate(std::clamp(rate, -1.0, 1.0));
}

std::vector<std::string> QtSpeech::voices() const {
    // Listing asks the engine, which starts its server: only once it is in use.
    std::vector<std::string> names;
    if (!m_engine)
        return names;
    for (const QVoice& voice : m_engine->availableVoices())
        names.push_back(ToUtf8(voice.name()));
    return names;
}

void QtSpeech::setVoice(const std::string& name) {
    QTextToSpeech* tts = engine();
    if (!tts || name.empty())
        return;
    // The first voice of that name is taken; an unknown name leaves the current voice.
    for (const QVoice& voice : tts->availableVoices())
        if (ToUtf8(voice.name()) == name) {
            tts->setVoice(voice);
            return;
        }
}

} // namespace tav

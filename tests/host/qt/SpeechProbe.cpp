// The speech engine of the Qt host with a real engine: speech_probe says a
// Chinese sentence, then prints the states it went through, "finished" when
// the end of the text was reported, and the engine's name; a second text is
// stopped halfway and must not report an end. Exits 1 after 30 s.
#include "host/qt/speech/QtSpeech.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int finished = 0;
    tav::QtSpeech speech([&] { ++finished; });
    std::string states;
    const auto note = [&] {
        static const char* names[] = {"unavailable", "ready", "speaking", "paused", "failed"};
        const char* name = names[static_cast<int>(speech.state())];
        if (states.empty() || states.substr(states.rfind(' ') + 1) != name)
            states += std::string(" ") + name;
    };
    speech.setRate(1.0);
    speech.say("你好，这是一个朗读的测试。");
    note();
    QTimer poll;
    int phase = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        note();
        if (phase == 0 && finished == 1) {
            phase = 1;
            // A long text stopped as soon as it speaks reports no end.
            speech.say(std::string(2000, 'a'));
        } else if (phase == 1 && speech.state() == tav::Speech::State::Speaking) {
            phase = 2;
            speech.stop();
            QTimer::singleShot(1500, [&] {
                std::printf("engine %s states%s finished %d\n", speech.engineName().toUtf8().constData(),
                            states.c_str(), finished);
                QCoreApplication::exit(finished == 1 ? 0 : 3);
            });
        }
    });
    poll.start(10);
    QTimer::singleShot(30000, [&] {
        std::printf("timed out: states%s finished %d\n", states.c_str(), finished);
        QCoreApplication::exit(1);
    });
    return QCoreApplication::exec();
}

// The Qt host's main window with a reader that drags it on every left press,
// for window_drag.sh: prints "press" when a press arrives and "returned X Y"
// (the window's place) when the drag has returned.
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/QtHost.h"

#include <QApplication>
#include <cstdio>

namespace {

class DragReader final : public tav::HostEvents {
public:
    explicit DragReader(tav::QtHost& host) : m_host(host) {}
    void onMainWindowCreated() override { say("ready"); }
    void onCloseRequested() override { m_host.destroyMainWindow(); }
    void onCanvasLeftPress(int, int) override {
        say("press");
        m_host.dragWindow();
        const QPoint at = m_host.mainWindow()->pos();
        std::printf("returned %d %d\n", at.x(), at.y());
        std::fflush(stdout);
    }

private:
    static void say(const char* line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
    tav::QtHost& m_host;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrelo"));
    tav::QtHost host("/tmp");
    DragReader reader(host);
    host.setEventSink(&reader);
    host.loadMainWindow();
    host.showMainWindow();
    return host.runMessageLoop();
}

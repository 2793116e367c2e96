#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;

namespace tav {

// The window manager's close request (WM_DELETE_WINDOW, as from a taskbar) for
// a window that a modal window blocks: Qt drops it, so the settings window, a
// message box or the open dialog would swallow the user's close. The watcher
// sees it first and reports it, on the GUI thread after the filter has
// returned, so the program can end anyway. Off X11 it sees nothing.
class X11CloseWatcher final : public QObject, public QAbstractNativeEventFilter {
public:
    X11CloseWatcher(QWidget& window, std::function<void()> closeRequested);
    ~X11CloseWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& m_window;
    std::function<void()> m_closeRequested;
    std::uint32_t m_protocols = 0;
    std::uint32_t m_deleteWindow = 0;
};

} // namespace tav

#pragma once

#include <QObject>

class QSocketNotifier;

namespace tav {

// Turns SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C) into a Qt signal on
// the GUI thread, so the reader saves its place before it ends.
class SignalWatcher final : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent);
    ~SignalWatcher() override;

signals:
    void endRequested();

private:
    void drain();
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tav

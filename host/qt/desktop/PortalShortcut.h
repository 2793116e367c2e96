#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tav {

// One global shortcut bound through the desktop portal's GlobalShortcuts
// interface: how a program gets a key on a Wayland desktop, where no program
// sees the keys meant for another. The desktop owns the key; the program
// names an action, a description and a preferred trigger ("grave",
// "CTRL+ALT+b"), which the user may change in the desktop's settings.
//
// Everything is asynchronous on the session bus: start() returns at once,
// then either bound() or failed() follows, and activated() at every press.
class PortalShortcut final : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Starting, Bound, Failed };

    PortalShortcut(QString id, QString description, QObject* parent = nullptr);

    // Asks the portal for a session holding the shortcut and binds it. Only
    // the first call does anything: the desktop keeps the key for the session.
    void start(const QString& preferredTrigger);
    State state() const { return m_state; }

signals:
    void bound();
    // Why the desktop gave no shortcut, for a line on standard error.
    void failed(const QString& reason);
    void activated();

private slots:
    void onSessionCreated(uint response, const QVariantMap& results);
    void onShortcutsBound(uint response, const QVariantMap& results);
    void onActivated(const QDBusMessage& message);

private:
    void createSession();
    void fail(const QString& reason);
    // Calls a portal method that answers through a request object's Response,
    // delivered to slot.
    void request(const QString& method, const QList<QVariant>& arguments, const QString& token,
                 const char* slot);
    void listen(const char* slot, bool on);
    // Whether a portal's list of shortcuts (a(sa{sv})) holds ours.
    bool holds(const QVariant& shortcuts) const;
    QVariant shortcutList() const;

    QString m_id;
    QString m_description;
    QString m_trigger;
    QString m_session;
    QString m_requestPath;
    State m_state = State::Idle;
};

// The XDG shortcut text of a combination: "CTRL", "SHIFT", "ALT" and the key's
// keysym name joined with "+" ("grave", "ALT+1"); "" for a key without a keysym.
QString PortalTrigger(int modifiers, int virtualKey);

} // namespace tav

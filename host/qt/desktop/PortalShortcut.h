#pragma once

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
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
// A portal that says nothing within kDeadlineMs, or answers in a form it
// does not use, fails; an answer that comes late still binds (bound() after
// failed()). When the portal goes away, that fails too, and when it comes back
// (another process owns its name) the shortcut is asked for again.
class PortalShortcut final : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Starting, Bound, Failed };
    // How long the portal has for each answer.
    static constexpr int kDeadlineMs = 5000;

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
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);

private:
    // What the request whose Response is awaited asked for.
    enum class Awaiting { Nothing, Session, Binding };

    void probe();
    void createSession();
    void sessionCreated(uint response, const QVariantMap& results);
    void shortcutsBound(uint response);
    void bind();
    void fail(const QString& reason);
    void onOwnerChanged(const QString& newOwner);
    // Calls a portal method that answers through a request object's Response.
    void request(const QString& method, const QList<QVariant>& arguments, const QString& token,
                 Awaiting awaiting);
    void listen(bool on);
    void stopWaiting();
    // Whether a portal's list of shortcuts (a(sa{sv})) holds ours; anything
    // else is no list and holds nothing.
    bool holds(const QVariant& shortcuts) const;
    QVariant shortcutList() const;

    QString m_id;
    QString m_description;
    QString m_trigger;
    QString m_session;
    QString m_requestPath;
    State m_state = State::Idle;
    Awaiting m_awaiting = Awaiting::Nothing;
    int m_attempt = 0;
    bool m_listening = false;
    bool m_hearsActivations = false;
    QTimer m_deadline;
    QDBusServiceWatcher m_owner;
};

// The XDG shortcut text of a combination: "CTRL", "SHIFT", "ALT" and the key's
// keysym name joined with "+" ("grave", "ALT+1"); "" for a key without a keysym.
QString PortalTrigger(int modifiers, int virtualKey);

} // namespace tav

#include "host/qt/desktop/PortalShortcut.h"

#include "host/qt/common/VirtualKeys.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QList>
#include <algorithm>
#include <xkbcommon/xkbcommon.h>

namespace tav {

// One entry of the portal's a(sa{sv}): a shortcut's id and its properties.
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcutEntry& e) {
    arg.beginStructure();
    arg << e.id << e.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcutEntry& e) {
    arg.beginStructure();
    arg >> e.id >> e.properties;
    arg.endStructure();
    return arg;
}

} // namespace tav

Q_DECLARE_METATYPE(tav::PortalShortcutEntry)

namespace tav {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

QString responseText(uint response) {
    return response == 1 ? QStringLiteral("the user declined it")
                         : QStringLiteral("the desktop refused it (answer %1)").arg(response);
}

} // namespace

QString PortalTrigger(int modifiers, int virtualKey) {
    const std::uint32_t keysym = KeysymOfVirtualKey(virtualKey);
    char name[64];
    if (keysym == 0 || !KnownModifiers(modifiers) || xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
        return {};
    QString trigger;
    if (modifiers & 1)
        trigger += QStringLiteral("CTRL+");
    if (modifiers & 2)
        trigger += QStringLiteral("SHIFT+");
    if (modifiers & 4)
        trigger += QStringLiteral("ALT+");
    return trigger + QString::fromLatin1(name);
}

PortalShortcut::PortalShortcut(QString id, QString description, QObject* parent)
    : QObject(parent), m_id(std::move(id)), m_description(std::move(description)) {
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kDeadlineMs);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // A late answer is still taken (m_awaiting stays): the key then moves
        // from the fallback to the desktop.
        if (m_state == State::Starting)
            fail(QStringLiteral("the desktop portal did not answer within %1 s").arg(kDeadlineMs / 1000));
    });
}

void PortalShortcut::start(const QString& preferredTrigger) {
    if (m_state != State::Idle)
        return;
    m_trigger = preferredTrigger;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_state = State::Starting;
        fail(QStringLiteral("there is no session bus"));
        return;
    }
    m_owner.setConnection(bus);
    m_owner.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_owner.addWatchedService(kService);
    connect(&m_owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { onOwnerChanged(newOwner); });
    probe();
}

void PortalShortcut::probe() {
    m_state = State::Starting;
    m_session.clear();
    m_deadline.start();
    const int attempt = ++m_attempt;
    // A portal without a backend for global shortcuts lacks the interface,
    // and so its version.
    QDBusMessage probe = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    probe << kInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(probe), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, attempt](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // A late answer still counts, one to an earlier attempt does not.
        if (attempt != m_attempt || m_state == State::Bound)
            return;
        QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError())
            fail(QStringLiteral("the desktop portal offers no global shortcuts (%1)")
                     .arg(reply.error().name()));
        else
            createSession();
    });
}

// The portal went away (its name has no owner) or another process took its
// name: the session and its key went with the old one.
void PortalShortcut::onOwnerChanged(const QString& newOwner) {
    if (newOwner.isEmpty()) {
        stopWaiting();
        if (m_state == State::Bound)
            m_state = State::Starting;
        fail(QStringLiteral("the desktop portal went away"));
        return;
    }
    // A portal started by the bus for our first call answers that call.
    if (m_state == State::Bound || m_state == State::Failed) {
        stopWaiting();
        probe();
    }
}

void PortalShortcut::listen(bool on) {
    if (on == m_listening)
        return;
    m_listening = on;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (on)
        bus.connect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(onResponse(QDBusMessage)));
    else
        bus.disconnect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                       SLOT(onResponse(QDBusMessage)));
}

void PortalShortcut::stopWaiting() {
    listen(false);
    m_awaiting = Awaiting::Nothing;
    m_deadline.stop();
}

void PortalShortcut::request(const QString& method, const QList<QVariant>& arguments, const QString& token,
                             Awaiting awaiting) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The portal answers on a request object named after our bus name and the
    // token; listening before the call means the answer cannot be missed.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    listen(false);
    m_requestPath = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    m_awaiting = awaiting;
    listen(true);
    m_deadline.start();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method, awaiting](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (m_awaiting != awaiting)
                    return;
                QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    stopWaiting();
                    fail(QStringLiteral("%1 failed: %2").arg(method, reply.error().message()));
                } else if (reply.value().path() != m_requestPath) {
                    // A portal that names its requests otherwise.
                    listen(false);
                    m_requestPath = reply.value().path();
                    listen(true);
                }
            });
}

QVariant PortalShortcut::shortcutList() const {
    QVariantMap properties{{QStringLiteral("description"), m_description}};
    if (!m_trigger.isEmpty())
        properties.insert(QStringLiteral("preferred_trigger"), m_trigger);
    return QVariant::fromValue(QList<PortalShortcutEntry>{{m_id, properties}});
}

bool PortalShortcut::holds(const QVariant& shortcuts) const {
    // Demarshalling a value of another shape than asked for ends in libdbus:
    // the signature is checked first.
    if (shortcuts.metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    const QDBusArgument argument = shortcuts.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return false;
    QList<PortalShortcutEntry> list;
    argument >> list;
    return std::any_of(list.begin(), list.end(),
                       [this](const PortalShortcutEntry& e) { return e.id == m_id; });
}

void PortalShortcut::createSession() {
    if (!m_hearsActivations)
        m_hearsActivations = QDBusConnection::sessionBus().connect(
            kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
    const QString token = QStringLiteral("tavrelo_session");
    // KDE Plasma 5.27 binds only the shortcuts named when the session is
    // made; the others take them from BindShortcuts.
    request(QStringLiteral("CreateSession"),
            {QVariantMap{{QStringLiteral("handle_token"), token},
                         {QStringLiteral("session_handle_token"), QStringLiteral("tavrelo")},
                         {QStringLiteral("shortcuts"), shortcutList()}}},
            token, Awaiting::Session);
}

// Response(u response, a{sv} results): anything else is no answer of a portal.
void PortalShortcut::onResponse(const QDBusMessage& message) {
    const Awaiting awaiting = m_awaiting;
    if (awaiting == Awaiting::Nothing)
        return;
    stopWaiting();
    if (message.signature() != QLatin1String("ua{sv}")) {
        fail(QStringLiteral("the desktop portal answered with (%1), not (ua{sv})").arg(message.signature()));
        return;
    }
    const QList<QVariant> args = message.arguments();
    const uint response = args[0].toUInt();
    if (awaiting == Awaiting::Session)
        sessionCreated(response, qdbus_cast<QVariantMap>(args[1]));
    else
        shortcutsBound(response);
}

void PortalShortcut::sessionCreated(uint response, const QVariantMap& results) {
    if (response != 0) {
        fail(responseText(response));
        return;
    }
    m_session = results.value(QStringLiteral("session_handle")).toString();
    // A session that holds the shortcut already needs no binding: KDE Plasma
    // 5.27 answers BindShortcuts by opening its shortcut settings, at every start.
    if (holds(results.value(QStringLiteral("shortcuts")))) {
        m_state = State::Bound;
        emit bound();
        return;
    }
    bind();
}

void PortalShortcut::bind() {
    const QString token = QStringLiteral("tavrelo_bind");
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), shortcutList(), QString(),
             QVariantMap{{QStringLiteral("handle_token"), token}}},
            token, Awaiting::Binding);
}

void PortalShortcut::shortcutsBound(uint response) {
    if (response != 0) {
        fail(responseText(response));
        return;
    }
    m_state = State::Bound;
    emit bound();
}

// Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options).
void PortalShortcut::onActivated(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || !message.signature().startsWith(QLatin1String("os")))
        return;
    const QString session = args[0].value<QDBusObjectPath>().path();
    // Some desktops bind when the session is made: a press may come first.
    if (m_state != State::Failed && !m_session.isEmpty() && session == m_session &&
        args[1].toString() == m_id)
        emit activated();
}

void PortalShortcut::fail(const QString& reason) {
    if (m_state != State::Starting)
        return;
    m_state = State::Failed;
    emit failed(reason);
}

} // namespace tav

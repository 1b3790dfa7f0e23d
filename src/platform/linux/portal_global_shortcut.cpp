#include "platform/linux/portal_global_shortcut.h"

#include "core/logging/log_categories.h"
#include "platform/linux/portal_request.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <utility>

namespace {

const QString &kService = kPortalService;
const QString &kPath = kPortalPath;
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kShortcutId = QStringLiteral("popup");
// Short: asked once at start-up, and a desktop without the portal answers at once.
constexpr int kProbeTimeoutMs = 2000;

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

PortalGlobalShortcut::PortalGlobalShortcut(const QDBusConnection &bus)
    : m_bus(bus)
    , m_available(available(bus))
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    if (m_available) {
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
    }
}

PortalGlobalShortcut::~PortalGlobalShortcut()
{
    closeSession(m_session);
}

bool PortalGlobalShortcut::available(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    return bus.call(get, QDBus::Block, kProbeTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QString PortalGlobalShortcut::triggerText(const QKeySequence &sequence)
{
    if (sequence.count() != 1)
        return {};
    const QKeyCombination combination = sequence[0];
    const Qt::Key key = combination.key();
    QString name;
    // Key names are xkb keysym names: latin letters in lower case.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        name = QChar(u'a' + (key - Qt::Key_A));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        name = QChar(u'0' + (key - Qt::Key_0));
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    else if (key == Qt::Key_Space)
        name = QStringLiteral("space");
    else
        return {};
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << name;
    return parts.join(u'+');
}

bool PortalGlobalShortcut::setShortcut(const QKeySequence &sequence)
{
    const QString trigger = triggerText(sequence);
    if (!m_available || trigger.isEmpty())
        return false;
    m_trigger = trigger;
    // A session binds its shortcuts once; a new choice needs a session of its own.
    closeSession(std::exchange(m_session, QString()));
    m_sessionToken = QStringLiteral("velandra_session%1").arg(++m_tokens);
    request(QStringLiteral("CreateSession"), {QVariantMap {{QStringLiteral("session_handle_token"), m_sessionToken}}},
        SLOT(onSessionCreated(uint, QVariantMap)));
    return true;
}

void PortalGlobalShortcut::request(const QString &method, QVariantList arguments, const char *responseSlot)
{
    sendPortalRequest(m_bus, kInterface, method, std::move(arguments), QStringLiteral("velandra%1").arg(++m_tokens),
        this, responseSlot,
        [method](const QString &error) { qCWarning(lcTray) << "Portal" << method << "refused:" << error; });
}

void PortalGlobalShortcut::stopListening()
{
    if (calledFromDBus()) {
        stopPortalResponse(m_bus, message().path(), this, SLOT(onSessionCreated(uint, QVariantMap)));
        stopPortalResponse(m_bus, message().path(), this, SLOT(onBound(uint, QVariantMap)));
    }
}

void PortalGlobalShortcut::onSessionCreated(uint response, const QVariantMap &results)
{
    stopListening();
    if (response != 0) {
        qCWarning(lcTray) << "Portal shortcut session not created, response" << response;
        return;
    }
    // Documented as a string; some portals send an object path.
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    const QString session = handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
        ? handle.value<QDBusObjectPath>().path()
        : handle.toString();
    // A session asked for before the latest choice: only the newest one binds.
    if (!session.endsWith(u'/' + m_sessionToken)) {
        closeSession(session);
        return;
    }
    m_session = session;
    const QList<PortalShortcut> shortcuts {{kShortcutId,
        {{QStringLiteral("description"), QStringLiteral("Apri il popup di Velandra")},
            {QStringLiteral("preferred_trigger"), m_trigger}}}};
    request(QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(), QVariantMap()},
        SLOT(onBound(uint, QVariantMap)));
}

void PortalGlobalShortcut::onBound(uint response, const QVariantMap &)
{
    stopListening();
    // 1: the user dismissed the desktop's dialog; the shortcut stays unbound until the
    // next change or start.
    if (response != 0)
        qCWarning(lcTray) << "Portal shortcut not bound, response" << response;
}

// Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options).
void PortalGlobalShortcut::onActivated(const QDBusMessage &signal)
{
    const QVariantList arguments = signal.arguments();
    if (m_session.isEmpty() || arguments.size() < 2)
        return;
    if (arguments.at(0).value<QDBusObjectPath>().path() == m_session && arguments.at(1).toString() == kShortcutId)
        emit activated();
}

void PortalGlobalShortcut::closeSession(const QString &session)
{
    if (session.isEmpty())
        return;
    m_bus.call(QDBusMessage::createMethodCall(
                   kService, session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")),
        QDBus::NoBlock);
}

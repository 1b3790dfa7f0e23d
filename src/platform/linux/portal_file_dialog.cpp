/*
 * Asks the desktop's portal over D-Bus to show its file dialog and turns the answer into one of
 * three signals. Opening first checks that the portal can be reached, then packs the request into
 * an options map and sends it. The outcome comes later, through the response slot or the error
 * callback. The filter structs and their stream operators exist only to give the filters the D-Bus
 * shape the portal expects.
 */
#include "platform/linux/portal_file_dialog.h"

#include "core/logging/log_categories.h"
#include "platform/linux/portal_request.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QUrl>

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.FileChooser");

// One rule of a filter, a(us): 0 = a glob pattern.
struct PortalFilterRule
{
    uint kind = 0;
    QString pattern;
};

// One filter, (sa(us)): its name and rules.
struct PortalFilter
{
    QString name;
    QList<PortalFilterRule> rules;
};

// The order of the fields is the wire format: a uint, then a string, gives (us). The reading
// operator must keep the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilterRule &rule)
{
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilterRule &rule)
{
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilter &filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalFilterRule)
Q_DECLARE_METATYPE(PortalFilter)

PortalFileDialog::PortalFileDialog(const QDBusConnection &bus)
    : m_bus(bus)
{
    // Each nested level is registered, from the rule up to the list of filters, because QtDBus
    // cannot marshal a custom type it has not been told about.
    qDBusRegisterMetaType<PortalFilterRule>();
    qDBusRegisterMetaType<QList<PortalFilterRule>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<QList<PortalFilter>>();
}

bool PortalFileDialog::available(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kPortalService))
        return true;
    // A portal that is not running yet may still be started by the bus on the first call to it, so
    // a name that is merely activatable counts as available too.
    const QDBusMessage activatable = bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    return activatable.type() == QDBusMessage::ReplyMessage && !activatable.arguments().isEmpty()
        && activatable.arguments().constFirst().toStringList().contains(kPortalService);
}

bool PortalFileDialog::open(const Request &request)
{
    if (!available(m_bus))
        return false;
    QVariantMap options {{QStringLiteral("modal"), true}};
    if (!request.suffixes.isEmpty()) {
        PortalFilter filter {request.filterName, {}};
        // The suffix "csv" becomes the pattern "*.csv", with kind 0 for a glob.
        for (const QString &suffix : request.suffixes)
            filter.rules.append({0, QStringLiteral("*.") + suffix});
        options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<PortalFilter> {filter}));
        // The same filter as in the list, so the dialog opens with it selected.
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
    }
    if (!request.folder.isEmpty()) {
        // A file name as bytes, with its terminating zero.
        QByteArray folder = request.folder.toLocal8Bit();
        folder.append('\0');
        options.insert(QStringLiteral("current_folder"), folder);
    }
    if (request.save && !request.suggestedName.isEmpty())
        options.insert(QStringLiteral("current_name"), request.suggestedName);
    // The counter goes up before use, giving each request of this object a token of its own. From
    // here on a refusal is reported through failed(), so true means only that the request was
    // sent.
    sendPortalRequest(m_bus, kInterface, request.save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"),
        {request.parentWindow, request.title, options}, QStringLiteral("velandra_file%1").arg(++m_tokens), this,
        SLOT(onResponse(uint, QVariantMap)), [this](const QString &error) {
            qCWarning(lcPlatform) << "File chooser portal refused:" << error;
            emit failed();
        });
    return true;
}

// 0: chosen, 1: cancelled by the user, 2: the portal could not show its dialog.
void PortalFileDialog::onResponse(uint response, const QVariantMap &results)
{
    // The message, and with it the request's path, exists only when D-Bus made the call; a direct
    // call skips this step.
    if (calledFromDBus())
        stopPortalResponse(m_bus, message().path(), this, SLOT(onResponse(uint, QVariantMap)));
    if (response == 1)
        return emit cancelled();
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    const QUrl file = uris.isEmpty() ? QUrl() : QUrl(uris.constFirst());
    if (response != 0 || !file.isLocalFile()) {
        qCWarning(lcPlatform) << "File chooser portal answered" << response << "without a local file";
        return emit failed();
    }
    emit chosen(file.toLocalFile());
}

// Never null here: the portal is looked for at each open, so one that appears later is still
// found.
std::unique_ptr<DesktopFileDialog> createDesktopFileDialog()
{
    return std::make_unique<PortalFileDialog>();
}

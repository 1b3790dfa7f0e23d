#include "platform/linux/portal_request.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QVariantMap>

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kResponse = QStringLiteral("Response");

} // namespace

void stopPortalResponse(const QDBusConnection &bus, const QString &path, QObject *receiver, const char *responseSlot)
{
    QDBusConnection(bus).disconnect(kPortalService, path, kRequestInterface, kResponse, receiver, responseSlot);
}

void sendPortalRequest(const QDBusConnection &bus, const QString &interface, const QString &method,
    QVariantList arguments, const QString &token, QObject *receiver, const char *responseSlot,
    std::function<void(const QString &error)> refused)
{
    QDBusConnection connection = bus;
    QString sender = connection.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString predicted = QStringLiteral("%1/request/%2/%3").arg(kPortalPath, sender, token);
    connection.connect(kPortalService, predicted, kRequestInterface, kResponse, receiver, responseSlot);

    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver,
        [connection, predicted, receiver, responseSlot, refused = std::move(refused)](
            QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *finished;
            if (reply.isError()) {
                stopPortalResponse(connection, predicted, receiver, responseSlot);
                if (refused)
                    refused(reply.error().message());
                return;
            }
            // Portals older than the handle_token convention choose the path themselves.
            const QString actual = reply.value().path();
            if (actual != predicted) {
                stopPortalResponse(connection, predicted, receiver, responseSlot);
                QDBusConnection(connection)
                    .connect(kPortalService, actual, kRequestInterface, kResponse, receiver, responseSlot);
            }
        });
}

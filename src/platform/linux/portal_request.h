#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariantList>

#include <functional>

class QObject;

// Calls a method of the desktop portal whose answer comes later, as the Response signal
// (uint response, a{sv} results) of a Request object, delivered to `responseSlot` of
// `receiver`. The signal is subscribed to on the path the portal will use (sender and
// token) before the call goes out, so an answer sent before the call returns is not missed.
// The options, always the method's last argument, get the token. `refused` runs (with the
// D-Bus error's text, for the log) when the call itself fails.
void sendPortalRequest(const QDBusConnection &bus, const QString &interface, const QString &method,
    QVariantList arguments, const QString &token, QObject *receiver, const char *responseSlot,
    std::function<void(const QString &error)> refused);

// Stops delivering the Response of the request at `path` to `responseSlot`.
void stopPortalResponse(const QDBusConnection &bus, const QString &path, QObject *receiver, const char *responseSlot);

inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

#pragma once

#include "platform/global_shortcut.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

// The popup's shortcut on Wayland, where no application may grab keys: asked of the
// desktop through its GlobalShortcuts portal. The desktop has the last word on the keys
// (it may show the user a dialog), so a claim only says that the request went out.
class PortalGlobalShortcut final
    : public GlobalShortcut
    , protected QDBusContext
{
    Q_OBJECT

public:
    explicit PortalGlobalShortcut(const QDBusConnection &bus = QDBusConnection::sessionBus());
    ~PortalGlobalShortcut() override;

    // Whether the desktop offers the portal: its version can be read.
    static bool available(const QDBusConnection &bus = QDBusConnection::sessionBus());
    // The combination as the XDG shortcuts notation writes it ("CTRL+ALT+v"); empty for a
    // key that notation is not used for here.
    static QString triggerText(const QKeySequence &sequence);

    bool setShortcut(const QKeySequence &sequence) override;
    bool supported() const override { return m_available; }

private slots:
    void onSessionCreated(uint response, const QVariantMap &results);
    void onBound(uint response, const QVariantMap &results);
    void onActivated(const QDBusMessage &signal);

private:
    void request(const QString &method, QVariantList arguments, const char *responseSlot);
    void closeSession(const QString &session);
    void stopListening();

    QDBusConnection m_bus;
    bool m_available = false;
    QString m_trigger;
    QString m_session;
    QString m_sessionToken;
    int m_tokens = 0;
};

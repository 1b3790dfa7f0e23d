#pragma once

#include "app/shell/app_services.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BackendClient;

// The signed-in user's salt, read from the user's preferences row. isLoaded turns true
// once a load attempt has finished, with or without a salt.
//
// A load answers for the user who was signed in when it started, so a load that
// finishes after a clear() or a newer reload() is dropped: the salt never outlives the
// account change that made it stale.
class SaltNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool hasSalt READ hasSalt NOTIFY changed)

public:
    // Starts the first load at once.
    explicit SaltNotifier(BackendClient &client, QObject *parent = nullptr);

    static SaltNotifier *create(QQmlEngine *, QJSEngine *) { return AppServices::forQml(&AppServices::salt); }

    const std::optional<QByteArray> &salt() const { return m_salt; }
    bool hasSalt() const { return m_salt.has_value(); }
    bool isLoaded() const { return m_isLoaded; }

    // Never fails: no session, no row or a backend failure all end loaded without a salt.
    QCoro::Task<void> loadSalt();
    // No salt and not loaded (notified), then loads again.
    QCoro::Task<void> reload();
    // No salt, not loaded; starts no load.
    void clear();
    // A change of the master password on this device is about to switch to `salt`: the
    // session gate then knows the new salt as this device's own, not another's change.
    void expectChangeTo(const QByteArray &salt) { m_expected = salt; }
    bool isExpectedChange(const QByteArray &salt) const { return !salt.isEmpty() && salt == m_expected; }

signals:
    void changed();

private:
    BackendClient &m_client;
    std::optional<QByteArray> m_salt;
    bool m_isLoaded = false;
    // Raised by clear() and reload(): a load started under an older value is stale.
    quint64 m_generation = 0;
    QByteArray m_expected;
};

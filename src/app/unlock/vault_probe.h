#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BackendClient;

// Whether the signed-in user's master password has been chosen (a check value stored beside
// the salt, or, for an account older than check values, an entry), asked once and
// answered to whoever waits. The session gate asks as soon as the user is known, beside
// the preferences it waits for, so the unlock screen that follows knows its mode without a
// request of its own: one round trip less between launch and a usable form. The answer only
// picks the screen's mode; submitting checks against a field fetched afresh.
class VaultProbe : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session gate asks its probe when a user signs in.")

public:
    VaultProbe(BackendClient &backend, QObject *parent);

    // True when a master password has been chosen, false when none has, none when the
    // request failed (the failure is logged).
    QCoro::Task<std::optional<bool>> vaultHasData();

signals:
    void answered();

private:
    QCoro::Task<void> ask(BackendClient &backend);

    bool m_answered = false;
    std::optional<bool> m_vaultHasData;
};

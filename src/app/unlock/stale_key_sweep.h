#pragma once

#include "core/vault/passwords.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

class BackendClient;
class MasterPasswordNotifier;
class SaltNotifier;

// Rows the vault screens cannot open with the keys held, on an account that has changed
// its master password: a client that had not learnt of the change wrote them under the
// keys before it. They are re-encrypted under the current keys (finishSwitchedChange), and
// the live stream brings them back to every screen. One sweep at a time for the whole app,
// and the same rows are swept once: a row that neither key opens stays unreadable.
class StaleKeySweep : public QObject
{
    Q_OBJECT

public:
    StaleKeySweep(
        BackendClient &client, MasterPasswordNotifier &masterPassword, SaltNotifier &salt, QObject *parent = nullptr);
    ~StaleKeySweep() override;

    // A screen could not open `rows` with the keys held. True while it should wait rather
    // than call the vault unreadable: a sweep runs (it hears `finished`), or the last one
    // rewrote rows and their new versions are on the stream's way. False once these very
    // rows have been swept with nothing to mend, or while locked, and for every list while
    // the keys held are not the account's current ones or it never changed its password
    // (this device's own change moving rows in, or a wrong password).
    bool mend(const QList<Passwords> &rows);

    // Completes when no sweep runs (tests).
    QCoro::Task<void> settled();

signals:
    void finished();

private:
    QCoro::Task<void> run(size_t digest);
    // The unlock and salt held now.
    std::pair<quint64, QByteArray> keysHeld() const;

    BackendClient &m_client;
    MasterPasswordNotifier &m_masterPassword;
    SaltNotifier &m_salt;
    bool m_running = false;
    // The rows of the last sweep, and whether it rewrote any of them.
    std::optional<size_t> m_swept;
    bool m_rewrote = false;
    // Keys with which no sweep can mend anything.
    std::optional<std::pair<quint64, QByteArray>> m_hopeless;
};

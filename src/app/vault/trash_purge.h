#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

class BackendClient;
class MasterPasswordNotifier;

// Deletes for ever the signed-in user's entries whose 30 days in the trash are over,
// each time the vault is unlocked. On the client rather than the backend: the hosted
// project has no scheduler of its own, and velandra-server and the hosted project then
// behave alike. It needs no key: the deletion times are plain.
class TrashPurge : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    TrashPurge(BackendClient &backend, MasterPasswordNotifier &masterPassword, Clock now, QObject *parent = nullptr);

    // How many purges have finished (done or failed): tests wait on it.
    int finished() const { return m_finished; }

signals:
    void purged(int count);

private:
    void follow();
    void run();

    BackendClient &m_backend;
    MasterPasswordNotifier &m_masterPassword;
    Clock m_now;
    bool m_wasUnlocked = false;
    int m_finished = 0;
};

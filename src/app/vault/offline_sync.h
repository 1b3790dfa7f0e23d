#pragma once

#include <QObject>

class BackendClient;
class MasterPasswordNotifier;
class Notices;
class SaltNotifier;

// Brings the changes made while the backend did not answer to it: sends the outbox
// (outbox_sender.h) whenever the backend answers again, the vault is unlocked and changes
// wait, and tells the user what a merge kept on both sides. A change of the network
// (a cable, a wifi joined) tries the backend again at once instead of at the next back-off.
class OfflineSync : public QObject
{
    Q_OBJECT

public:
    OfflineSync(BackendClient &backend, MasterPasswordNotifier &masterPassword, SaltNotifier &salt, Notices &notices,
        QObject *parent = nullptr);

    // How many sends have ended: tests wait on it.
    int finished() const { return m_finished; }

private:
    void consider();
    void run();

    BackendClient &m_backend;
    MasterPasswordNotifier &m_masterPassword;
    SaltNotifier &m_salt;
    Notices &m_notices;
    bool m_running = false;
    bool m_again = false;
    bool m_blocked = false;
    int m_finished = 0;
};

/*
 * Derives the popup's view from the session, the salt and the lock state. A change in one of them
 * runs update(), which works the view out afresh instead of stepping from the previous one, so the
 * order in which the signals arrive does not matter.
 */
#include "app/tray/compact_vault_controller.h"

#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/client/backend_client.h"

CompactVaultController::CompactVaultController(QObject *parent)
    : CompactVaultController(AppServices::current(), parent)
{ }

CompactVaultController::CompactVaultController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    connect(&m_services.backend->auth(), &AuthClient::authStateChanged, this, &CompactVaultController::update);
    connect(m_services.salt, &SaltNotifier::changed, this, &CompactVaultController::update);
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &CompactVaultController::update);
    update();
}

QByteArray CompactVaultController::salt() const
{
    return m_services.salt->salt().value_or(QByteArray());
}

void CompactVaultController::update()
{
    const SaltNotifier &salt = *m_services.salt;
    const MasterPasswordNotifier &master = *m_services.masterPassword;
    View view = Unlocked;
    // The first condition that holds wins, so later ones may rely on the earlier: hasSalt() and
    // unlocked() decide only once both notifiers have loaded. A signed-in account without a salt
    // gives NoSalt, locked or not.
    if (!m_services.backend->auth().currentSession())
        view = SignedOut;
    else if (!salt.isLoaded() || !master.isLoaded())
        view = Loading;
    else if (!salt.hasSalt())
        view = NoSalt;
    else if (!master.unlocked())
        view = Locked;
    // Emitted also for the same view: the salt may have changed under it.
    m_view = view;
    emit viewChanged();
}

#include "app/shell/shell_controller.h"

#include "app/state/master_password_notifier.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "core/accounts/account_initials.h"

#include <algorithm>

ShellController::ShellController(QObject *parent)
    : ShellController(AppServices::current(), parent)
{ }

ShellController::ShellController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    if (m_services.backend)
        connect(&m_services.backend->auth(), &AuthClient::authStateChanged, this, &ShellController::accountChanged);
    if (m_services.masterPassword && m_services.navigator)
        connect(m_services.masterPassword, &MasterPasswordNotifier::lockedAsConfigured, this,
            &ShellController::returnToGateWhenLocked);
}

void ShellController::returnToGateWhenLocked()
{
    // Every signed-in page holds a controller: the first one to hear the lock moves, the
    // others then find the gate alone on the stack.
    const QVector<Navigator::Route> &routes = m_services.navigator->routes();
    if (routes.isEmpty())
        return;
    const QString &root = routes.constFirst().page;
    static const QStringList destinations {QStringLiteral("PasswordList"), QStringLiteral("PasswordGeneratorPage"),
        QStringLiteral("SecurityHealthScreen"), QStringLiteral("SettingsPage")};
    // A page pushed over the gate (the security check from the dashboard) covers its
    // unlock screen as well; a sheet (the account switcher) is left to its own flow.
    const bool pageOverGate = root == QStringLiteral("AuthGate")
        && std::any_of(routes.cbegin() + 1, routes.cend(), [](const Navigator::Route &r) { return !r.dialog; });
    if (destinations.contains(root) || pageOverGate)
        open(Home, Navigator::Instant);
}

QString ShellController::displayName() const
{
    return SupaBase(*m_services.backend).displayName();
}

QString ShellController::initials() const
{
    return accountInitials(displayName());
}

// From Vault (1) to Generate (2) the page slides in from the right; from Generate to Vault, from
// the left. Choosing the current destination does nothing, so the page keeps its state.
void ShellController::openFromBar(Destination current, Destination target)
{
    if (target != current)
        open(target, target > current ? Navigator::SlideLeft : Navigator::SlideRight);
}

// The direction is worked out from the target as chosen, before Vault is exchanged for Home: from
// Generate (2) to Vault (1) the session gate enters from above.
void ShellController::openFromRail(Destination current, Destination target)
{
    if (target == current)
        return;
    // On a wide window the vault is the home: the session gate, which ends in it.
    open(target == Vault ? Home : target, target > current ? Navigator::SlideUpper : Navigator::SlideDown);
}

void ShellController::open(Destination target, Navigator::Transition transition)
{
    switch (target) {
    case Home:
        // The session gate: the desktop vault on wide windows, the dashboard on narrow ones.
        m_services.navigator->replaceAll(QStringLiteral("AuthGate"), {}, transition);
        break;
    case Vault:
        m_services.navigator->replaceAll(QStringLiteral("PasswordList"), {}, transition);
        break;
    case Generate:
        m_services.navigator->replaceAll(
            QStringLiteral("PasswordGeneratorPage"), {{QStringLiteral("selectionMode"), false}}, transition);
        break;
    case Health:
        m_services.navigator->replaceAll(QStringLiteral("SecurityHealthScreen"), {}, transition);
        break;
    case Settings:
        m_services.navigator->replaceAll(QStringLiteral("SettingsPage"), {}, transition);
        break;
    }
}

void ShellController::addEntry()
{
    m_services.navigator->presentDialog(QStringLiteral("PasswordManagement"));
}

void ShellController::openAccounts()
{
    m_services.navigator->presentDialog(QStringLiteral("AccountSwitcherSheet"));
}

void ShellController::openSecurityHealth()
{
    m_services.navigator->push(QStringLiteral("SecurityHealthPage"), {}, Navigator::SlideLeft);
}

void ShellController::closeSecurityHealth()
{
    if (m_services.navigator->depth() > 1)
        m_services.navigator->pop();
    else
        open(Home, Navigator::SlideRight);
}

#include "app/shell/shell_controller.h"

#include "backend/supabase/supa_base.h"
#include "core/accounts/account_initials.h"

ShellController::ShellController(QObject *parent)
    : ShellController(AppServices::current(), parent)
{ }

ShellController::ShellController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{ }

QString ShellController::displayName() const
{
    return SupaBase(*m_services.backend).displayName();
}

QString ShellController::initials() const
{
    return accountInitials(displayName());
}

void ShellController::openHome(Navigator::Transition transition)
{
    m_services.navigator->replaceAll(QStringLiteral("AuthGate"), {}, transition);
}

void ShellController::openVault(Navigator::Transition transition, const QString &category)
{
    QVariantMap properties;
    if (!category.isEmpty())
        properties.insert(QStringLiteral("category"), category);
    m_services.navigator->replaceAll(QStringLiteral("PasswordList"), properties, transition);
}

void ShellController::openGenerator(Navigator::Transition transition)
{
    m_services.navigator->replaceAll(
        QStringLiteral("PasswordGeneratorPage"), {{QStringLiteral("selectionMode"), false}}, transition);
}

void ShellController::addEntry()
{
    m_services.navigator->presentDialog(QStringLiteral("PasswordManagement"));
}

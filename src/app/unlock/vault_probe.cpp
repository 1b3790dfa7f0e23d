#include "app/unlock/vault_probe.h"

#include "app/shell/failure_log.h"
#include "backend/supabase/supa_base.h"
#include "core/async/next_emission.h"

#include <QPointer>

VaultProbe::VaultProbe(BackendClient &backend, QObject *parent)
    : QObject(parent)
{
    (void)ask(backend);
}

QCoro::Task<void> VaultProbe::ask(BackendClient &backend)
{
    QPointer<VaultProbe> self(this);
    SupaBase supaBase(backend);
    std::optional<bool> hasData;
    try {
        // The check value is there for every account that has chosen its password; only
        // an older account without one is looked at through its rows.
        hasData = co_await supaBase.getVerifier() || co_await supaBase.anyEncryptedField();
    } catch (const std::exception &error) {
        logFailure("Impossibile determinare lo stato del vault", error);
    }
    if (!self)
        co_return;
    m_vaultHasData = hasData;
    m_answered = true;
    emit answered();
}

QCoro::Task<std::optional<bool>> VaultProbe::vaultHasData()
{
    if (!m_answered)
        co_await nextEmission(this, &VaultProbe::answered);
    co_return m_vaultHasData;
}

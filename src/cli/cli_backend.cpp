#include "cli/cli_backend.h"

#include "cli/cli_failure.h"
#include "core/config/build_config.h"

CliBackend::CliBackend()
{
    const BuildConfig &config = BuildConfig::instance();
    const BackendEndpoints endpoints {QUrl(config.backendUrl)};
    if (!endpoints.isValid()) {
        throw CliFailure(ExitCode::Failure,
            QStringLiteral("Indirizzo del server non valido: «%1» (VELANDRA_BACKEND_URL).").arg(config.backendUrl));
    }
    m_client = std::make_unique<BackendClient>(endpoints, config.publishableKey, m_sessions);
    // The application's copies: the CLI reads the vault offline as the app does.
    m_client->localCopies().setFolder(LocalCopies::defaultFolder());
}

QCoro::Task<> CliBackend::start()
{
    co_await m_client->initialize();
}

QCoro::Task<AuthUser> CliBackend::requireUser()
{
    if (const std::optional<AuthUser> user = m_client->auth().currentUser())
        co_return *user;
    // The client reads an unreachable store as no session: reading again raises the
    // store's own failure, which tells the user what is missing.
    (void)co_await m_sessions.read(m_client->endpoints().sessionStorageKey());
    throw CliFailure(
        ExitCode::Locked, QStringLiteral("Nessun accesso su questo dispositivo: esegui «velandra-cli login»."));
}

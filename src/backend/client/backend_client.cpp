/*
 * Builds the auth, table and function clients over one HTTP transport, plus a realtime client that
 * asks auth for its token. Auth's signals then carry token changes to the realtime client and
 * ended sessions to the local copies. Members initialise in the header's declaration order, so
 * m_http and m_auth exist before the clients that take references to them.
 */
#include "backend/client/backend_client.h"

BackendClient::BackendClient(
    const BackendEndpoints &endpoints, QString apiKey, SessionStorage &storage, QObject *parent)
    : QObject(parent)
    , m_endpoints(endpoints)
    , m_auth(m_http, endpoints, std::move(apiKey), storage)
    , m_rest(m_http, m_auth, endpoints.rest())
    , m_functions(m_http, m_auth, endpoints.functions())
    , m_realtime(endpoints.realtimeWebSocket(), m_auth.apiKey(), [this]() -> QCoro::Task<QString> {
        // accessToken() throws without a session, so a signed-out connection uses the API key.
        if (!m_auth.currentSession())
            co_return QString(m_auth.apiKey());
        co_return co_await m_auth.accessToken();
    })
{
    connect(&m_auth, &AuthClient::accessTokenChanged, &m_realtime, &RealtimeClient::setAccessToken);
    // A signed-out device keeps nothing of the vault. A session the backend refused was
    // not the user's choice: changes not sent yet stay for the next sign-in.
    connect(&m_auth, &AuthClient::sessionEnded, this, [this](const QString &userId, bool refused) {
        if (refused)
            m_copies.removeUnlessPending(userId);
        else
            m_copies.remove(userId);
        m_reachability.markReachable();
    });
    connect(&m_realtime, &RealtimeClient::reconnectScheduled, this,
        [this](int delayMs) { m_reachability.setNextAttempt(QDateTime::currentDateTime().addMSecs(delayMs)); });
    connect(&m_realtime, &RealtimeClient::connected, this, [this] { m_reachability.setNextAttempt(std::nullopt); });
}

BackendClient::~BackendClient() = default;

QCoro::Task<> BackendClient::initialize()
{
    co_await m_auth.initialize();
    // Reached only once the stored session is restored.
    m_auth.setAutoRefresh(true);
}

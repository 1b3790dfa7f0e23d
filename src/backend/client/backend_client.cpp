#include "backend/client/backend_client.h"

#include <cassert>

namespace {
BackendClient *g_instance = nullptr;
}

BackendClient::BackendClient(
    const BackendEndpoints &endpoints, QString apiKey, SessionStorage &storage, QObject *parent)
    : QObject(parent)
    , m_endpoints(endpoints)
    , m_auth(m_http, endpoints, std::move(apiKey), storage)
    , m_rest(m_http, m_auth, endpoints.rest())
    , m_functions(m_http, m_auth, endpoints.functions())
    , m_realtime(endpoints.realtimeWebSocket(), m_auth.apiKey(), [this]() -> QCoro::Task<QString> {
        if (!m_auth.currentSession())
            co_return QString(m_auth.apiKey());
        co_return co_await m_auth.accessToken();
    })
{
    connect(&m_auth, &AuthClient::accessTokenChanged, &m_realtime, &RealtimeClient::setAccessToken);
}

BackendClient::~BackendClient()
{
    if (g_instance == this)
        g_instance = nullptr;
}

QCoro::Task<> BackendClient::initialize()
{
    co_await m_auth.initialize();
    m_auth.setAutoRefresh(true);
}

BackendClient &BackendClient::instance()
{
    assert(g_instance && "BackendClient::setInstance was not called at start-up");
    return *g_instance;
}

void BackendClient::setInstance(BackendClient *client)
{
    g_instance = client;
}

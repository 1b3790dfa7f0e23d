/*
 * Derives the service addresses from one base URL, cleaned and checked once in the constructor.
 */
#include "backend/backend_endpoints.h"

BackendEndpoints::BackendEndpoints(const QUrl &baseUrl)
    : m_base(baseUrl.adjusted(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment))
{
    const QString scheme = m_base.scheme();
    m_valid = m_base.isValid() && !m_base.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl BackendEndpoints::under(const QString &servicePath) const
{
    QUrl url = m_base;
    // A base path is kept: "/api" gives "/api/rest/v1", while a lone "/" is chopped to nothing, so
    // the result never starts with "//".
    QString path = m_base.path();
    while (path.endsWith(QLatin1Char('/'))) // QUrl keeps a lone root "/"
        path.chop(1);
    url.setPath(path + servicePath);
    return url;
}

QUrl BackendEndpoints::realtimeWebSocket() const
{
    QUrl url = under(QStringLiteral("/realtime/v1/websocket"));
    url.setScheme(m_base.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    return url;
}

QString BackendEndpoints::sessionStorageKey() const
{
    // Host "abc.example.com" gives "sb-abc-auth-token"; a host without dots is used whole.
    const QString project = m_base.host().section(QLatin1Char('.'), 0, 0);
    return QStringLiteral("sb-%1-auth-token").arg(project);
}

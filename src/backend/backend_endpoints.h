#pragma once

#include <QString>
#include <QUrl>

// The service addresses under one backend base URL, as a hosted Supabase project and
// velandra-server both lay them out, and the key the signed-in session is kept under.
class BackendEndpoints
{
public:
    explicit BackendEndpoints(const QUrl &baseUrl);

    bool isValid() const { return m_valid; }
    QUrl baseUrl() const { return m_base; }

    QUrl rest() const { return under(QStringLiteral("/rest/v1")); }
    QUrl auth() const { return under(QStringLiteral("/auth/v1")); }
    QUrl functions() const { return under(QStringLiteral("/functions/v1")); }
    QUrl storage() const { return under(QStringLiteral("/storage/v1")); }
    // The live row stream: the same host reached over WebSocket (http -> ws, https -> wss).
    QUrl realtimeWebSocket() const;

    // "sb-{project}-auth-token", where {project} is the first dot-separated label of the host.
    QString sessionStorageKey() const;

private:
    QUrl under(const QString &servicePath) const;

    QUrl m_base;
    bool m_valid = false;
};

#pragma once

#include "backend/backend_endpoints.h"
#include "backend/client/auth_client.h"
#include "backend/client/functions_client.h"
#include "backend/client/http_transport.h"
#include "backend/client/realtime_client.h"
#include "backend/client/rest_client.h"
#include "backend/offline/backend_reachability.h"
#include "backend/offline/local_copies.h"

#include <QObject>

#include <memory>

class SessionStorage;

// The Supabase-protocol client of one backend (base URL + publishable key): auth, tables,
// functions, and the live row stream, sharing one session.
class BackendClient : public QObject
{
    Q_OBJECT

public:
    BackendClient(
        const BackendEndpoints &endpoints, QString apiKey, SessionStorage &storage, QObject *parent = nullptr);
    ~BackendClient() override;

    // Restores the stored session, emits the initial-session event, and starts refreshing
    // the session before it expires.
    QCoro::Task<> initialize();

    const BackendEndpoints &endpoints() const { return m_endpoints; }
    AuthClient &auth() { return m_auth; }
    RestClient &rest() { return m_rest; }
    FunctionsClient &functions() { return m_functions; }
    RealtimeClient &realtime() { return m_realtime; }
    HttpTransport &http() { return m_http; }
    // The users' copies of the vault on this device (none kept until a folder is set), and
    // whether the vault shown comes from one because the backend does not answer.
    LocalCopies &localCopies() { return m_copies; }
    BackendReachability &reachability() { return m_reachability; }

    // The live stream of a user's vault rows that every screen shares (one fetch and one
    // copy of the rows for all), alive while anyone holds it: SupaBase::watchPasswords().
    std::shared_ptr<QObject> sharedRows(const QString &uid) const
    {
        return uid == m_sharedRowsUser ? m_sharedRows.lock() : nullptr;
    }
    void setSharedRows(const QString &uid, const std::shared_ptr<QObject> &stream)
    {
        m_sharedRowsUser = uid;
        m_sharedRows = stream;
    }

private:
    BackendEndpoints m_endpoints;
    HttpTransport m_http;
    AuthClient m_auth;
    RestClient m_rest;
    FunctionsClient m_functions;
    RealtimeClient m_realtime;
    LocalCopies m_copies;
    BackendReachability m_reachability;
    QString m_sharedRowsUser;
    std::weak_ptr<QObject> m_sharedRows;
};

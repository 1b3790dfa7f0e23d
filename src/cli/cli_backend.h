#pragma once

#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "platform/secure_session_storage.h"

#include <QCoroTask>

// The backend client as the application makes it: the address and publishable key of the
// build (or VELANDRA_BACKEND_URL / VELANDRA_PUBLISHABLE_KEY), and the session kept in this
// device's secure store under the app's own key, so both share one signed-in session.
class CliBackend
{
public:
    CliBackend();

    // Reads the kept session (refreshing it when it is about to expire).
    QCoro::Task<> start();

    BackendClient &client() { return *m_client; }
    SupaBase supaBase() { return SupaBase(*m_client); }
    QString address() const { return m_client->endpoints().baseUrl().toString(); }

    // The signed-in user; throws CliFailure (Locked) when nobody is, saying why (no
    // session, or a secure store that cannot be read).
    QCoro::Task<AuthUser> requireUser();

private:
    SecureSessionStorage m_sessions;
    std::unique_ptr<BackendClient> m_client;
};

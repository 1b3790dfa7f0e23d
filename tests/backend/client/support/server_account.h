#pragma once

#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "support/backend_server.h"
#include "support/memory_session_storage.h"
#include "../../../support/wait_for.h"

#include <QUuid>

#include <stdexcept>

// One device's client of the fixture's server, with an account of its own: a fresh
// address, signed up, confirmed with the code from the outbox and provisioned, as the
// registration screens leave a user.
struct ServerAccount
{
    MemorySessionStorage storage;
    BackendClient client;
    SupaBase supa{client};
    QString email = newEmail();
    QString password = QStringLiteral("correct horse battery");

    explicit ServerAccount(const BackendServer &server) : client(BackendEndpoints(server.url), server.key, storage)
    {
        runTask(client.auth().initialize());
    }

    static QString newEmail()
    {
        return QStringLiteral("a%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    }

    // Signs up, confirms and provisions the preferences row; leaves the account signed in.
    ServerAccount &registered(const BackendServer &server, const QString &displayName = QStringLiteral("Anna"))
    {
        runTask(supa.signUpNewUser(email, password, displayName));
        const QString code = server.latestCode(email);
        if (code.isEmpty())
            throw std::runtime_error("no confirmation code in the outbox");
        if (!runTask(supa.verifyValidOTPRegistration(email, code)).session)
            throw std::runtime_error("confirmation gave no session");
        runTask(supa.ensureUserPreferencies());
        return *this;
    }

    QString uid() { return client.auth().currentUser()->id; }
    QString refreshToken() { return client.auth().currentSession()->refreshToken; }
};

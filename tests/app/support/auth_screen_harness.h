#pragma once

#include "../../support/wait_for.h"
#include "app/shell/app_services.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/theme_notifier.h"
#include "app/update/update_flow.h"
#include "backend/client/backend_client.h"
#include "server_account.h"
#include "support/backend_server.h"
#include "support/memory_session_storage.h"

#include <QTest>
#include <QUuid>

// What a signed-out screen works with, all real: a backend client of the fixture's
// velandra-server (or of an address where nothing listens), the navigation stack with the
// signed-out screens at its root, and the notices.
struct AuthScreenHarness
{
    MemorySessionStorage storage;
    BackendClient backend;
    Navigator navigator {nullptr};
    Notices notices {nullptr};
    ThemeNotifier theme {backend};
    UpdateFlow updates {nullptr}; // finds nothing: the window's update dialogs stay shut

    AuthScreenHarness(const QUrl &url, const QString &key)
        : backend(BackendEndpoints(url), key, storage)
    {
        runTask(backend.auth().initialize());
        navigator.replaceAll(QStringLiteral("LoginRegister"), {}, Navigator::Instant);
    }

    AppServices services()
    {
        AppServices services;
        services.backend = &backend;
        services.navigator = &navigator;
        services.notices = &notices;
        services.theme = &theme;
        services.updates = &updates;
        return services;
    }

    bool signedIn() { return backend.auth().currentSession().has_value(); }
};

// The current row's value of a data column, for use inside an expression (QFETCH declares).
template<typename T> T testData(const char *column)
{
    return *static_cast<T *>(QTest::qData(column, qMetaTypeId<T>()));
}

// Nothing listens on port 1 of the loopback: every request fails to connect.
inline QUrl unreachableBackend()
{
    return QUrl(QStringLiteral("http://127.0.0.1:1"));
}

inline QString newEmail()
{
    return QStringLiteral("s%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// Accounts made on the side, each through a client of its own on the fixture's server.
struct TestAccounts
{
    const BackendServer &server;

    // Signed up, address not confirmed.
    QString unconfirmed(const QString &password)
    {
        ServerAccount account;
        runTask(account.supa.signUpNewUser(account.email, password, QStringLiteral("Anna")));
        return account.email;
    }

    // Registered with a light green theme saved, then signed out.
    QString confirmed(const QString &password)
    {
        ServerAccount account;
        account.password = password;
        account.register_();
        runTask(account.supa.updateTheme(QStringLiteral("green"), false));
        runTask(account.client.auth().signOut());
        return account.email;
    }
};

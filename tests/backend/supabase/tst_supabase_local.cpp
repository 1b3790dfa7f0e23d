/*
 * Checks how SupaBase picks a display name, refuses work without a session and words the outcome
 * of an account deletion. SignedIn puts a saved session into memory storage and lets the client
 * restore it, so a test starts signed in without a sign-in request. The base address is either
 * port 1 on the local machine, where no server is expected, or a ScriptedFunctionHost that gives a
 * set answer and keeps the request lines. Functions ending in _data supply the rows for the test
 * of the same name.
 */
#include "../../support/wait_for.h"
#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "scripted_function_host.h"
#include "support/failure_text.h"
#include "support/memory_session_storage.h"

#include <QJsonDocument>
#include <QTest>

// SupaBase behaviour that needs no real server: the display-name rules, what happens
// without a session, and the delete-account answers the real function never gives.
class TestSupaBaseLocal : public QObject
{
    Q_OBJECT

    static QString storedSession(const QJsonObject &user)
    {
        // The expiry lies an hour ahead, so the restored session is still current when the client
        // loads it.
        const QJsonObject session {{QStringLiteral("access_token"), QStringLiteral("at")},
            {QStringLiteral("refresh_token"), QStringLiteral("rt")}, {QStringLiteral("expires_in"), 3600},
            {QStringLiteral("expires_at"), QDateTime::currentSecsSinceEpoch() + 3600}, {QStringLiteral("user"), user}};
        return QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact));
    }

    // A client at `base` whose stored session is for a user with `metadata` and `email`.
    struct SignedIn
    {
        // Declared before the client that is built on it, so it is destroyed after it.
        MemorySessionStorage storage;
        std::unique_ptr<BackendClient> client;

        SignedIn(const QUrl &base, const QJsonObject &metadata, const QString &email)
        {
            const BackendEndpoints endpoints(base);
            // The key comes from the same endpoints the client gets; under another key
            // initialize() would not find the session.
            storage.values.insert(endpoints.sessionStorageKey(),
                storedSession(QJsonObject {{QStringLiteral("id"), QStringLiteral("user-1")},
                    {QStringLiteral("email"), email}, {QStringLiteral("user_metadata"), metadata}}));
            client = std::make_unique<BackendClient>(endpoints, QStringLiteral("sb_publishable_test"), storage);
            // Restores the stored session; until this has run, SupaBase has no current user to
            // work with.
            runTask(client->auth().initialize());
        }
    };

private slots:
    // The rows fix one rule: the first name key that is present and not null ends the search. If
    // its value is blank or not text, the e-mail is used, and without an e-mail "Utente".
    void displayName_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("expected");

        QTest::newRow("displayName") << QByteArray(R"({"displayName":"Anna"})") << "a@b.it"
                                     << "Anna";
        // Blankness is judged without the spaces, but a name that passes is returned with them.
        QTest::newRow("kept untrimmed") << QByteArray(R"({"displayName":"  Anna "})") << "a@b.it"
                                        << "  Anna ";
        QTest::newRow("blank falls back to the e-mail") << QByteArray(R"({"displayName":"   "})") << "a@b.it"
                                                        << "a@b.it";
        QTest::newRow("empty text stops the search")
            << QByteArray(R"({"displayName":"","full_name":"Bea"})") << "a@b.it"
            << "a@b.it";
        QTest::newRow("null goes on to full_name")
            << QByteArray(R"({"displayName":null,"full_name":"Bea"})") << "a@b.it"
            << "Bea";
        QTest::newRow("only full_name") << QByteArray(R"({"full_name":"Bea"})") << "a@b.it"
                                        << "Bea";
        QTest::newRow("then name") << QByteArray(R"({"name":"Cleo"})") << "a@b.it"
                                   << "Cleo";
        // 42 is not null, so the search ends there: "Cleo" is never reached and the e-mail steps
        // in.
        QTest::newRow("a number is not a name") << QByteArray(R"({"displayName":42,"name":"Cleo"})") << "a@b.it"
                                                << "a@b.it";
        QTest::newRow("nothing and no e-mail") << QByteArray("{}") << ""
                                               << "Utente";
    }

    void displayName()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QString, email);
        SignedIn signedIn(
            QUrl(QStringLiteral("http://127.0.0.1:1")), QJsonDocument::fromJson(metadata).object(), email);
        // QTEST compares with the "expected" column of the current row, which is why that column
        // is not fetched above.
        QTEST(SupaBase(*signedIn.client).displayName(), "expected");
    }

    void withoutASessionEverythingFailsAtOnce()
    {
        MemorySessionStorage storage;
        BackendClient client(
            BackendEndpoints(QUrl(QStringLiteral("http://127.0.0.1:1"))), QStringLiteral("k"), storage);
        // The storage is empty, so initialization ends without a session.
        runTask(client.auth().initialize());
        SupaBase supa(client);
        QCOMPARE(supa.displayName(), QStringLiteral("Utente"));
        const QString expected = QStringLiteral("Exception: Nessun utente autenticato");
        QCOMPARE(failureText(supa.ensureUserPreferencies()), expected);
        QCOMPARE(failureText(supa.updateTheme(QStringLiteral("blue"), false)), expected);
        Passwords stored;
        // Has an id, so the missing user is what the deletion is refused for.
        stored.id = 1;
        QCOMPARE(failureText(supa.deletePassword(stored)), expected);
        // These two throw from the call itself and not through a task, so failureText() does not
        // fit here.
        QVERIFY_THROWS_EXCEPTION(BackendException, supa.watchPasswords());
        QVERIFY_THROWS_EXCEPTION(BackendException, supa.getUser());
    }

    // A 200 alone counts as deleted. Otherwise the message takes the "error" text of the JSON
    // body, or the HTTP reason phrase if there is none; the 204 row reports its code instead.
    void deleteAccountAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // empty: deleted

        QTest::newRow("200 deletes") << 200 << QByteArray("OK") << QByteArray(R"({"success":true})") << QString();
        QTest::newRow("204 is not a deletion")
            << 204 << QByteArray("No Content") << QByteArray() << "Exception: Eliminazione non riuscita (codice 204).";
        QTest::newRow("500 with a JSON error")
            << 500 << QByteArray("Internal Server Error") << QByteArray(R"({"error":"utente bloccato"})")
            << "Exception: Eliminazione non riuscita: utente bloccato";
        // The body is valid JSON but an array, so it has no "error" to read and the reason phrase
        // is used.
        QTest::newRow("500 with a body that is not a map")
            << 500 << QByteArray("Internal Server Error") << QByteArray("[1]")
            << "Exception: Eliminazione non riuscita: Internal Server Error";
        QTest::newRow("403 with a null error") << 403 << QByteArray("Forbidden") << QByteArray(R"({"error":null})")
                                               << "Exception: Eliminazione non riuscita: Forbidden";
    }

    void deleteAccountAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        ScriptedFunctionHost host;
        host.status = status;
        host.reason = reason;
        host.body = body;
        SignedIn signedIn(host.url(), {}, QStringLiteral("a@b.it"));

        // failureText() answers "(no failure)" for a task that succeeds, which an empty message in
        // the row stands for.
        QCOMPARE(failureText(SupaBase(*signedIn.client).deleteAccount()), message.isEmpty() ? "(no failure)" : message);
        // The session is dropped only when the deletion went through; after a refusal the user
        // stays signed in.
        QCOMPARE(signedIn.client->auth().currentSession().has_value(), !message.isEmpty());
        // The audit line went first, then the function: POST, no query, no body.
        QCOMPARE(host.requestLines.size(), 2);
        QVERIFY(host.requestLines.first().startsWith("POST /rest/v1/log"));
        QCOMPARE(host.requestLines.last(), QByteArray("POST /functions/v1/delete-account HTTP/1.1"));
    }

    // No network at all: the audit line fails quietly, the deletion says why it failed.
    void deleteAccountUnreachable()
    {
        SignedIn signedIn(QUrl(QStringLiteral("http://127.0.0.1:1")), {}, QStringLiteral("a@b.it"));
        // Without any response there is neither a body nor a reason phrase, so the fixed "errore
        // sconosciuto" is used.
        QCOMPARE(failureText(SupaBase(*signedIn.client).deleteAccount()),
            QStringLiteral("Exception: Eliminazione non riuscita: errore sconosciuto"));
        QVERIFY(signedIn.client->auth().currentSession());
    }
};

QTEST_GUILESS_MAIN(TestSupaBaseLocal)
#include "tst_supabase_local.moc"

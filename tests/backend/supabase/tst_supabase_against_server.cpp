#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/crypto/encryption_helper.h"
#include "support/await_task.h"
#include "support/failure_text.h"
#include "support/backend_server.h"
#include "support/memory_session_storage.h"

#include <QJsonObject>
#include <QTest>
#include <QUuid>

// Every SupaBase operation against the real velandra-server of the CTest fixture.
class TestSupaBaseAgainstServer : public QObject
{
    Q_OBJECT

    BackendServer server;
    const QString masterPassword = QStringLiteral("una frase lunga e segreta");

    struct User
    {
        MemorySessionStorage storage;
        BackendClient client;
        SupaBase supa{client};
        QString email;
        QString password = QStringLiteral("correct horse battery");

        explicit User(const BackendServer &server)
            : client(BackendEndpoints(server.url), server.key, storage)
            , email(QStringLiteral("s%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)))
        {
            awaitTask(client.auth().initialize());
        }
        QString uid() { return client.auth().currentUser()->id; }

        // The audit lines of this user, oldest first.
        QStringList auditLines()
        {
            QStringList lines;
            const QJsonArray rows = awaitTask(
                client.rest().select(QStringLiteral("log"), QStringLiteral("descrizione"), {{QStringLiteral("uid"), uid()}}));
            for (const QJsonValue &row : rows)
                lines.append(row.toObject().value(QStringLiteral("descrizione")).toString());
            return lines;
        }
    };

    // Signed up, confirmed and provisioned, as the registration screens leave a user.
    void registered(User &user)
    {
        const AuthResponse signedUp = awaitTask(user.supa.signUpNewUser(user.email, user.password, QStringLiteral("Anna")));
        QVERIFY(signedUp.user && !signedUp.session);
        const AuthResponse verified
            = awaitTask(user.supa.verifyValidOTPRegistration(user.email, server.latestCode(user.email)));
        QVERIFY(verified.session);
        awaitTask(user.supa.ensureUserPreferencies());
    }


    static Passwords entry(const QString &provider)
    {
        return Passwords{std::nullopt, QStringLiteral("anna"), provider, QStringLiteral("s3cret!"),
                         QStringLiteral("note"), QStringLiteral("Lavoro"), std::nullopt};
    }

    Passwords decrypted(const Passwords &stored, const QByteArray &salt) const
    {
        Passwords plain = stored;
        for (QString *field : {&plain.username, &plain.provider, &plain.password, &plain.notes, &plain.category})
            *field = EncryptionHelper::decryptData(*field, masterPassword, salt);
        return plain;
    }

private slots:
    void initTestCase() { server = BackendServer::fromFixture(); }
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    void accountAndPreferences()
    {
        User user(server);
        registered(user);
        QCOMPARE(user.supa.displayName(), QStringLiteral("Anna"));

        // Provisioning twice at once (session gate and confirmation screen) leaves one row.
        auto first = user.supa.ensureUserPreferencies();
        auto second = user.supa.ensureUserPreferencies();
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        const QJsonArray rows = awaitTask(user.client.rest().select(QStringLiteral("preferencies"), QStringLiteral("*"),
                                                                    {{QStringLiteral("uid"), user.uid()}}));
        QCOMPARE(rows.size(), 1);

        const std::optional<QByteArray> salt = awaitTask(user.supa.getSalt());
        QVERIFY(salt);
        QCOMPARE(salt->size(), 16);
        QCOMPARE(rows.first().toObject().value(QStringLiteral("salt")).toString(), QString::fromLatin1(salt->toBase64()));
        QCOMPARE(awaitTask(user.supa.getColor()), (QJsonArray{QJsonObject{{"color", "orange"}}}));
        QCOMPARE(awaitTask(user.supa.getDarkMode()), (QJsonArray{QJsonObject{{"dark", true}}}));
        QCOMPARE(awaitTask(user.supa.getFirstTime()), (QJsonArray{QJsonObject{{"first", true}}}));

        awaitTask(user.supa.updateFirstTime());
        awaitTask(user.supa.updateTheme(QStringLiteral("blue"), false));
        QCOMPARE(awaitTask(user.supa.getFirstTime()), (QJsonArray{QJsonObject{{"first", false}}}));
        QCOMPARE(awaitTask(user.supa.getColor()), (QJsonArray{QJsonObject{{"color", "blue"}}}));
        QCOMPARE(awaitTask(user.supa.getDarkMode()), (QJsonArray{QJsonObject{{"dark", false}}}));
        QCOMPARE(awaitTask(user.supa.getSalt()), salt); // never rewritten

        const AuthUser renamed = awaitTask(user.supa.updateUsername(QStringLiteral("Bea")));
        QCOMPARE(renamed.userMetadata.value(QStringLiteral("displayName")).toString(), QStringLiteral("Bea"));
        QCOMPARE(user.supa.displayName(), QStringLiteral("Bea"));

        QCOMPARE(user.auditLines(), (QStringList{"Primo accesso completato",
                                                 "Aggiornamento del tema", "Modifica username"}));
    }

    void signInAndOut()
    {
        User user(server);
        registered(user);
        awaitTask(user.supa.signOut());
        QVERIFY(!user.client.auth().currentSession());
        QCOMPARE(failureText(user.supa.signInWithEmailPassword(user.email, QStringLiteral("wrong password"))),
                 QStringLiteral("Exception: Invalid login credentials"));
        awaitTask(user.supa.signInWithEmailPassword(user.email, user.password));
        QVERIFY(user.client.auth().currentSession());
        // The sign-out line still carries the user's id; the failed sign-in wrote none.
        // (The sign-up line was written before there was a session, so it has no uid.)
        QCOMPARE(user.auditLines(), (QStringList{"Log out", "Nuovo accesso"}));
    }

    void resendAndRecovery()
    {
        User user(server);
        awaitTask(user.supa.signUpNewUser(user.email, user.password, QStringLiteral("Anna")));
        const int mails = server.mailsTo(user.email);
        awaitTask(user.supa.sendEmailConfirmation(user.email));
        QCOMPARE(server.mailsTo(user.email), mails + 1);
        QVERIFY(awaitTask(user.supa.verifyValidOTPRegistration(user.email, server.latestCode(user.email))).session);
        awaitTask(user.supa.signOut());

        awaitTask(user.supa.sendPasswordReset(user.email));
        QVERIFY(awaitTask(user.supa.verifyValidOTP(user.email, server.latestCode(user.email))).session);
        awaitTask(user.supa.resetPassword(QStringLiteral("another horse battery")));
        awaitTask(user.supa.signOut());
        awaitTask(user.supa.signInWithEmailPassword(user.email, QStringLiteral("another horse battery")));
    }

    void vaultRows()
    {
        User user(server);
        registered(user);
        const QByteArray salt = *awaitTask(user.supa.getSalt());
        QVERIFY(!awaitTask(user.supa.anyEncryptedField()).has_value());
        QVERIFY(!awaitTask(user.supa.hasLegacyRecords()));

        awaitTask(user.supa.insertPassword(entry(QStringLiteral("Posta")), masterPassword, salt));
        QList<Passwords> stored = awaitTask(user.supa.allPasswords());
        QCOMPARE(stored.size(), 1);
        QVERIFY(stored.first().id && stored.first().creato);
        QVERIFY(stored.first().provider.startsWith(QLatin1String("v3:")));
        QCOMPARE(decrypted(stored.first(), salt).toJson(), entry(QStringLiteral("Posta")).toJson());
        QCOMPARE(awaitTask(user.supa.anyEncryptedField()), std::optional(stored.first().provider));
        QVERIFY(!awaitTask(user.supa.hasLegacyRecords()));

        awaitTask(user.supa.updatePassword(stored.first(), entry(QStringLiteral("Banca")), masterPassword, salt));
        stored = awaitTask(user.supa.allPasswords());
        QCOMPARE(decrypted(stored.first(), salt).provider, QStringLiteral("Banca"));

        // A row written by an older version of the cipher.
        Passwords legacy = stored.first();
        legacy.provider = QStringLiteral("dGVzdA==:AAAA");
        awaitTask(user.supa.replaceEncryptedRow(*legacy.id, legacy));
        QVERIFY(awaitTask(user.supa.hasLegacyRecords()));

        awaitTask(user.supa.deletePassword(stored.first()));
        QVERIFY(awaitTask(user.supa.allPasswords()).isEmpty());
        QCOMPARE(failureText(user.supa.updatePassword(stored.first(), entry(QStringLiteral("X")), masterPassword, salt)),
                 QStringLiteral("Exception: Password non trovata o non modificabile."));
        QCOMPARE(failureText(user.supa.deletePassword(stored.first())),
                 QStringLiteral("Exception: Password non trovata o non eliminabile."));

        QCOMPARE(user.auditLines(), (QStringList{"Inserimento nuova password",
                                                 "Aggiornamento password", "Eliminazione password"}));
    }

    void anotherUsersRowIsOutOfReach()
    {
        User owner(server);
        registered(owner);
        const QByteArray salt = *awaitTask(owner.supa.getSalt());
        awaitTask(owner.supa.insertPassword(entry(QStringLiteral("Posta")), masterPassword, salt));
        const Passwords row = awaitTask(owner.supa.allPasswords()).first();

        User intruder(server);
        registered(intruder);
        QCOMPARE(failureText(intruder.supa.updatePassword(row, entry(QStringLiteral("X")), masterPassword, salt)),
                 QStringLiteral("Exception: Password non trovata o non modificabile."));
        QCOMPARE(failureText(intruder.supa.deletePassword(row)),
                 QStringLiteral("Exception: Password non trovata o non eliminabile."));
        QCOMPARE(awaitTask(owner.supa.allPasswords()), QList<Passwords>{row});
    }

    void deleteAccount()
    {
        User user(server);
        registered(user);
        const QByteArray salt = *awaitTask(user.supa.getSalt());
        awaitTask(user.supa.insertPassword(entry(QStringLiteral("Posta")), masterPassword, salt));
        awaitTask(user.supa.deleteAccount());
        QVERIFY(!user.client.auth().currentSession());
        QCOMPARE(failureText(user.supa.signInWithEmailPassword(user.email, user.password)),
                 QStringLiteral("Exception: Invalid login credentials"));
    }
};

QTEST_GUILESS_MAIN(TestSupaBaseAgainstServer)
#include "tst_supabase_against_server.moc"

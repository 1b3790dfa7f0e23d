/*
 * Puts a proxy that can be cut between the clients and a real server, and checks what a device can
 * still do from its local copy. ServerAccount plays the first run: it registers, writes entries
 * and fills the copy by reading; Restarted then opens the same session storage as a new client,
 * with a copies folder of the test's choice. The order carries the test: the copy must be complete
 * before the proxy stops, and the restarted client is built after that. The other tests cover a
 * device without a copy and the removal of the file when a session ends.
 */
#include "../../app/support/cuttable_proxy.h"
#include "../../app/support/server_account.h"
#include "backend/client/backend_exceptions.h"
#include "backend/offline/local_vault_copy.h"
#include "backend/supabase/master_password_check.h"
#include "backend/supabase/record_streams.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/decrypt_passwords.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace Qt::StringLiterals;

// The device's copy of the vault against the real server, cut for real (its port stops
// listening) and brought back: what a client received opens again in a client started
// while the server is away, the master password is checked against it, and the copy holds
// nothing in plain text; the server coming back replaces it with the server's list; a
// session that ends removes it.
class TestOfflineCopyAgainstServer : public QObject
{
    Q_OBJECT

    const QString masterPassword = u"Tramonto-sul-Lago-2027"_s;

    // The same device started again: the kept session and the copies' folder, through `url`.
    struct Restarted : UnwindsAbandonedWaits
    {
        // Declared before `supa`, which is built from it: members are initialised in this order
        // and destroyed in the reverse one.
        BackendClient client;
        SupaBase supa {client};

        // The storage belongs to `account` and is shared, so the new client finds the session the
        // old one kept, and `account` has to outlive this object.
        Restarted(ServerAccount &account, const QUrl &url, const QString &folder)
            : client(BackendEndpoints(url), account.server.key, *account.storage)
        {
            // Set before initialize(), because a session refused during the start must also remove
            // its copy, and the client has to know the folder for that.
            client.localCopies().setFolder(folder);
            // The kept access token reads as expired: the start must refresh it, and cannot.
            client.auth().setClock([] { return QDateTime::currentSecsSinceEpoch() + 7200; });
            // With the proxy stopped the refresh fails and the session stays. When the server can
            // be reached, as in the last test, the same refresh lets it accept or refuse the
            // session.
            runTask(client.auth().initialize());
            // Only the start is meant to see the shifted clock; left in place, later expiry checks
            // would run two hours ahead.
            client.auth().setClock([] { return QDateTime::currentSecsSinceEpoch(); });
        }
    };

    static Passwords entry(
        const QString &provider, const QString &username, const QString &password, const QString &notes)
    {
        return Passwords {std::nullopt, username, provider, password, notes, u"Lavoro"_s, std::nullopt};
    }

    // Sorted, so that comparisons do not depend on the order in which the rows arrive.
    static QStringList providersOf(const QList<Passwords> &rows, const QString &master, const QByteArray &salt)
    {
        QStringList providers;
        for (const Passwords &row : decryptPasswords(rows, master, salt))
            providers.append(row.provider);
        providers.sort();
        return providers;
    }

private slots:
    void theVaultOpensFromTheCopyWhileTheServerIsAway()
    {
        QTemporaryDir folder;
        // The account and the restarted device both use this proxy's address, so stopping it cuts
        // off both.
        CuttableProxy proxy(BackendServer::fromFixture().url);
        ServerAccount account(std::make_unique<MemorySessionStorage>(), proxy.url());
        account.client.localCopies().setFolder(folder.path());
        account.register_();
        const QByteArray salt = account.salt();
        // An empty result means that the password was accepted; a refusal would carry its kind.
        QCOMPARE(runTask(checkMasterPassword(account.supa, masterPassword, salt)), std::nullopt);
        const QList<Passwords> plain {entry(u"Banca Sella"_s, u"anna.rossi"_s, u"Segreto-Bancario-91"_s, u"pin 4321"_s),
            entry(u"Posta Certificata"_s, u"anna@pec.it"_s, u"Busta-Chiusa-17"_s, u"scade a marzo"_s),
            entry(u"Palestra"_s, u"annar"_s, u"Manubri-Pesanti-3"_s, u""_s)};
        for (const Passwords &item : plain)
            runTask(account.supa.insertPassword(item, masterPassword, salt));
        {
            const auto stream = account.supa.watchPasswords();
            int lists = 0;
            // Only a list with all three rows counts, so a shorter one does not end the wait and
            // the server is not cut before the whole vault has been received.
            connect(stream.get(), &PasswordsStream::passwordsChanged, this,
                [&](const QList<Passwords> &rows) { lists += rows.size() == 3 ? 1 : 0; });
            QTRY_VERIFY_WITH_TIMEOUT(lists > 0, 10000);
        }

        const QString file = account.client.localCopies().fileFor(account.userId());
        QVERIFY(QFile::exists(file));
        QCOMPARE(std::filesystem::status(file.toStdString()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        {
            QFile raw(file);
            QVERIFY(raw.open(QIODevice::ReadOnly));
            // Searching the raw bytes instead of querying the tables also finds text left behind
            // in parts of the file that no query returns.
            const QByteArray bytes = raw.readAll();
            QStringList secrets {masterPassword, account.password, u"Lavoro"_s};
            for (const Passwords &item : plain)
                secrets << item.provider << item.username << item.password << item.notes;
            for (const QString &secret : std::as_const(secrets)) {
                // The Palestra entry has empty notes, and an empty pattern is found in any byte
                // array, so without this test it would be reported as a leak.
                if (!secret.isEmpty())
                    QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(u"in plain text: "_s + secret));
            }
        }

        proxy.stop();
        Restarted device(account, proxy.url(), folder.path());
        QVERIFY2(device.client.auth().currentSession(), "a session the server did not refuse stays");
        QCOMPARE(runTask(device.supa.getSalt()), std::optional(salt));
        // With the server away, a wrong password must still give a refusal of kind Wrong and not a
        // network error, so the check has to work from the copy alone.
        const std::optional<MasterPasswordRefusal> wrong
            = runTask(checkMasterPassword(device.supa, u"Tramonto-sul-Mare-2027"_s, salt));
        QVERIFY(wrong && wrong->kind == MasterPasswordRefusal::Wrong);
        QCOMPARE(runTask(checkMasterPassword(device.supa, masterPassword, salt)), std::nullopt);
        QCOMPARE(providersOf(runTask(device.supa.allPasswords()), masterPassword, salt),
            (QStringList {u"Banca Sella"_s, u"Palestra"_s, u"Posta Certificata"_s}));
        QVERIFY(device.client.reachability().offline());
        QVERIFY(device.client.reachability().lastSync());

        const auto stream = device.supa.watchPasswords();
        QStringList shown;
        QStringList errors;
        connect(stream.get(), &PasswordsStream::passwordsChanged, this,
            [&](const QList<Passwords> &rows) { shown = providersOf(rows, masterPassword, salt); });
        connect(stream.get(), &PasswordsStream::error, this, [&](const QString &text) { errors.append(text); });
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, 10000);

        // Back: the list becomes the server's at the next reconnect, and the copy with it.
        QVERIFY(proxy.start());
        QTRY_VERIFY_WITH_TIMEOUT(!device.client.reachability().offline(), 20000);
        // The insert goes through the other client, so the device can learn of the fourth entry
        // only by following changes, not from its own write.
        runTask(account.supa.insertPassword(
            entry(u"Biblioteca"_s, u"anna"_s, u"Libri-Antichi-55"_s, u""_s), masterPassword, salt));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 4, 20000);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Polled separately from the list shown, so the test does not rely on the file being
        // written before the signal.
        QTRY_COMPARE_WITH_TIMEOUT(device.client.localCopies().existing(account.userId())->rows().size(), 4, 10000);
    }

    void withoutACopyTheUserIsToldSo()
    {
        QTemporaryDir folder;
        CuttableProxy proxy(BackendServer::fromFixture().url);
        ServerAccount account(std::make_unique<MemorySessionStorage>(), proxy.url());
        account.register_(); // on a device that keeps no copy
        proxy.stop();
        Restarted device(account, proxy.url(), folder.path());
        try {
            runTask(device.supa.getSalt());
            QFAIL("a salt came from nowhere");
        } catch (const NetworkException &failure) {
            // Both halves of the message are required: it opens with the server and goes on to say
            // that there is no copy yet, so the user learns why nothing can be opened.
            QVERIFY2(failure.message().contains(u"non c'è ancora una copia del vault"_s), qPrintable(failure.text()));
            QVERIFY(failure.message().startsWith(u"Il server "_s));
        }
        // Being unable to reach the server is not enough for offline(): in the first test answers
        // had come from a copy, here none has, so it stays false.
        QVERIFY(!device.client.reachability().offline());
    }

    void anEndedSessionLeavesNoCopy()
    {
        QTemporaryDir folder;
        ServerAccount account;
        account.client.localCopies().setFolder(folder.filePath(u"signed-out"_s));
        account.register_();
        // These reads fill the copy. The file has to exist first, or its absence after signOut()
        // would prove nothing.
        runTask(account.supa.allPasswords());
        runTask(account.supa.getSalt());
        const QString signedOut = account.client.localCopies().fileFor(account.userId());
        QVERIFY(QFile::exists(signedOut));
        runTask(account.supa.signOut());
        QVERIFY(!QFile::exists(signedOut));

        // A session the server refuses at start (signed out on a device that shared it).
        ServerAccount refused;
        // This account is given no copies folder here; the folder is set on the restarted clients,
        // so the signOut() below is not what removes `kept`.
        refused.register_();
        Restarted other(refused, refused.server.url, folder.filePath(u"refused"_s));
        runTask(other.supa.getSalt());
        const QString kept = other.client.localCopies().fileFor(refused.userId());
        QVERIFY(QFile::exists(kept));
        auto &sessions = static_cast<MemorySessionStorage &>(*refused.storage);
        // Taken before signOut() empties the storage. Putting the values back leaves a device that
        // still holds a session the server has ended.
        const QHash<QString, QString> revoked = sessions.values;
        runTask(refused.supa.signOut());
        sessions.values = revoked;
        // Uses the same folder as `other`, so its start finds that copy. A refusal by the server
        // drops both the session and the file, whereas the unreachable server in the first test
        // left both in place.
        Restarted again(refused, refused.server.url, folder.filePath(u"refused"_s));
        QVERIFY(!again.client.auth().currentSession());
        QVERIFY(!QFile::exists(kept));
    }
};

QTEST_MAIN(TestOfflineCopyAgainstServer)
#include "tst_offline_copy_against_server.moc"

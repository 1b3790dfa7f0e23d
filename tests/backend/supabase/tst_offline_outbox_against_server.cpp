/*
 * Runs a device against the real backend through a proxy that can be cut, hold answers or deliver
 * late, and checks what the outbox does with changes made meanwhile. A typical case fills the
 * device's copy with prepare(), disturbs the proxy, makes changes through SupaBase, restores the
 * line and calls outbox_sender::send(). The result is then read back and decrypted, often through
 * a second ServerAccount that does not pass the proxy, so the device's own copy cannot stand in
 * for the server. Device holds folder, proxy and account together, and restart() replaces just the
 * account. The send needs the master password and salt, because merging a conflicting edit means
 * opening its fields.
 */
#include "../../app/support/cuttable_proxy.h"
#include "../../app/support/server_account.h"
#include "backend/client/backend_exceptions.h"
#include "backend/offline/local_vault_copy.h"
#include "backend/supabase/master_password_check.h"
#include "backend/supabase/outbox_sender.h"
#include "backend/supabase/record_streams.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/trash.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Changes made while the real server is cut (its port stops listening) wait in the device's
// copy, show at once, and reach the server exactly once when it is back: also when the
// answer to a send never came and the device started again in between. Edits of one entry
// on two devices merge field by field; the same field changed on both keeps the server's
// value in place and the other in the entry's history.
class TestOfflineOutboxAgainstServer : public QObject
{
    Q_OBJECT

    const QString master = u"Tramonto-sul-Lago-2027"_s;

    // One device: a client through its own proxy, keeping its copies in `folder`.
    struct Device
    {
        // Members are destroyed in reverse order: the account goes first, while its proxy and the
        // folder with its copies still exist. The folder is removed from disk last.
        QTemporaryDir folder;
        CuttableProxy proxy {BackendServer::fromFixture().url};
        std::unique_ptr<ServerAccount> account;

        // The account is built in the body because it needs the address of the proxy and the path
        // of the folder, both ready by then.
        Device()
        {
            account
                = std::make_unique<ServerAccount>(std::make_unique<MemorySessionStorage>(), proxy.url(), folder.path());
        }
        SupaBase &supa() { return account->supa; }
        BackendClient &client() { return account->client; }
        // The same device started again (the app killed and opened anew): the kept session and copies.
        void restart()
        {
            // The session values are copied out first, because the assignment below destroys the
            // old account and its storage. The cast holds because both places that create an
            // account here hand it a MemorySessionStorage. The proxy and folder stay as they are,
            // so the new account finds the same address and the same copies.
            auto sessions = std::make_unique<MemorySessionStorage>();
            sessions->values = static_cast<MemorySessionStorage &>(*account->storage).values;
            account = std::make_unique<ServerAccount>(std::move(sessions), proxy.url(), folder.path());
        }
    };

    // A new entry has no id yet. Mind the order: the parameters start with the provider, but the
    // aggregate takes the username first, and as both are strings a swap would still compile.
    static Passwords plain(
        const QString &provider, const QString &username, const QString &password, const QString &notes = u"nota"_s)
    {
        return Passwords {std::nullopt, username, provider, password, notes, u"Lavoro"_s, std::nullopt};
    }

    // Reads through the account passed in and decrypts with the shared master password. Trashed
    // entries are in the list too, so they count in its size.
    QList<Passwords> serverEntries(ServerAccount &account, const QByteArray &salt)
    {
        return decryptPasswords(runTask(account.supa.allPasswords()), master, salt);
    }

    // Gives the first match or null. The pointer leads into the list passed in, so it is valid
    // only while that list lives unchanged; a list that a stream replaces has to be searched again
    // after each delivery.
    static const Passwords *named(const QList<Passwords> &entries, const QString &provider)
    {
        for (const Passwords &entry : entries) {
            if (entry.provider == provider)
                return &entry;
        }
        return nullptr;
    }

    // Reveals an entry stored twice, which named() would hide by stopping at the first match.
    static int countOf(const QList<Passwords> &entries, const QString &provider)
    {
        return int(
            std::count_if(entries.begin(), entries.end(), [&](const Passwords &e) { return e.provider == provider; }));
    }

    // Registered, the master password chosen, `entries` stored and the copy filled.
    QByteArray prepare(Device &device, const QList<Passwords> &entries)
    {
        device.account->register_();
        const QByteArray salt = device.account->salt();
        // Waiting here means the key derivation is done before the check and the inserts ask for
        // the same keys.
        EncryptionHelper::warmUpKeys(master, salt).waitForFinished();
        // On failure QCOMPARE leaves the function with a plain return, which a function returning
        // a QByteArray does not allow, hence the lambda returning void. A failure is recorded but
        // leaves just the lambda, so prepare() itself goes on.
        [&] { QCOMPARE(runTask(checkMasterPassword(device.supa(), master, salt)), std::nullopt); }();
        for (const Passwords &entry : entries)
            runTask(device.supa().insertPassword(entry, master, salt));
        runTask(device.supa().allPasswords());
        return salt;
    }

    // Every session of the account ends on the server (as after a long time away, or an
    // administrator's revocation): the device's next refresh is refused.
    void revokeEverySession(Device &device)
    {
        // Signs in with the same credentials but without the device's proxy, to get a token of its
        // own for the logout request.
        ServerAccount other;
        runTask(other.supa.signInWithEmailPassword(device.account->email, device.account->password));
        QNetworkAccessManager network;
        // The global scope ends the sessions of the user on every device, including the one under
        // test. A raw request is used so that the device's client learns nothing of it and still
        // holds its session until it tries to refresh.
        QNetworkRequest request(other.server.url.resolved(QUrl(u"/auth/v1/logout?scope=global"_s)));
        request.setRawHeader("apikey", other.server.key.toUtf8());
        request.setRawHeader("Authorization", "Bearer " + other.client.auth().currentSession()->accessToken.toUtf8());
        QNetworkReply *reply = network.post(request, QByteArray());
        // QTRY_VERIFY_WITH_TIMEOUT runs the event loop while it waits, which the reply needs in
        // order to finish.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 204);
        reply->deleteLater();
    }

private slots:
    // Covers the three kinds of change in one go: an addition, an edit and a move to the trash.
    void offlineChangesShowAtOnceAndArriveOnce()
    {
        Device device;
        const QByteArray salt = prepare(
            device, {plain(u"Banca"_s, u"anna"_s, u"Vecchia-1"_s), plain(u"Posta"_s, u"anna"_s, u"Busta-2"_s)});
        // Read back rather than reused from plain(), so that the edit and the move to the trash
        // start from entries as the server stored them, with their ids.
        const QList<Passwords> stored = decryptPasswords(runTask(device.supa().allPasswords()), master, salt);
        const auto stream = device.supa().watchPasswords();
        QList<Passwords> shown;
        // Each delivery replaces the whole list, so `shown` is what a user would see at that
        // moment.
        connect(stream.get(), &PasswordsStream::passwordsChanged, this,
            [&](const QList<Passwords> &rows) { shown = decryptPasswords(rows, master, salt); });
        // The stream must have delivered both stored entries before the cut, so that what follows
        // tests changes on top of a filled list.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 10000);

        device.proxy.stop();
        runTask(device.supa().insertPassword(plain(u"Palestra"_s, u"anna"_s, u"Manubri-3"_s), master, salt));
        Passwords edited = *named(stored, u"Banca"_s);
        edited.password = u"Nuova-Banca-9"_s;
        runTask(device.supa().updatePassword(*named(stored, u"Banca"_s), edited, master, salt));
        runTask(device.supa().moveToTrash(*named(stored, u"Posta"_s), QDateTime::currentDateTimeUtc()));

        // Shown at once, marked as not yet on the server.
        QTRY_VERIFY_WITH_TIMEOUT(named(shown, u"Palestra"_s) && named(shown, u"Posta"_s)->inTrash(), 5000);
        QVERIFY(named(shown, u"Palestra"_s)->pending);
        QCOMPARE(named(shown, u"Banca"_s)->password, u"Nuova-Banca-9"_s);
        QVERIFY(named(shown, u"Banca"_s)->pending);
        // One waiting change for each call made during the cut: the addition, the edit and the
        // move to the trash.
        QCOMPARE(device.client().localCopies().existing(device.account->userId())->outbox().size(), 3);

        QVERIFY(device.proxy.start());
        const outbox_sender::Report report = runTask(outbox_sender::send(device.client(), master, salt));
        QCOMPARE(report.sent, 3);
        QVERIFY(report.finished);
        QVERIFY(report.notices.isEmpty());
        // A second pass finds nothing left to send, so the first one emptied the outbox as it
        // went.
        QCOMPARE(runTask(outbox_sender::send(device.client(), master, salt)).sent, 0);

        ServerAccount other;
        runTask(other.supa.signInWithEmailPassword(device.account->email, device.account->password));
        const QList<Passwords> onServer = serverEntries(other, salt);
        QCOMPARE(countOf(onServer, u"Palestra"_s), 1);
        QCOMPARE(named(onServer, u"Banca"_s)->password, u"Nuova-Banca-9"_s);
        QVERIFY(named(onServer, u"Posta"_s)->inTrash());
        // Two entries from prepare() and one added offline make three; the trashed Posta is still
        // a row.
        QCOMPARE(onServer.size(), 3);
        // The rows the server stored take the pending ones' places at once: nothing flickers away.
        QCOMPARE(shown.size(), 3);
        QVERIFY(std::none_of(shown.begin(), shown.end(), [](const Passwords &e) { return e.pending; }));
        QCOMPARE(named(shown, u"Banca"_s)->password, u"Nuova-Banca-9"_s);
    }

    void aRefusedSessionKeepsUnsentChangesForTheNextSignIn_data()
    {
        QTest::addColumn<bool>("unsent");
        QTest::newRow("changes not sent: kept, sent after the sign-in") << true;
        QTest::newRow("nothing waiting: the copy goes") << false;
    }

    // When the server refuses the session, the copy's fate depends on its outbox: with changes
    // waiting the file stays for the next sign-in of the same user, otherwise it is deleted.
    void aRefusedSessionKeepsUnsentChangesForTheNextSignIn()
    {
        QFETCH(bool, unsent);
        Device device;
        const QByteArray salt = prepare(device, {plain(u"Banca"_s, u"anna"_s, u"Vecchia-1"_s)});
        const QString userId = device.account->userId();
        const QString file = device.client().localCopies().fileFor(userId);
        if (unsent) {
            device.proxy.stop();
            runTask(device.supa().insertPassword(plain(u"Palestra"_s, u"anna"_s, u"Manubri-3"_s), master, salt));
            runTask(device.supa().insertPassword(plain(u"Treno"_s, u"anna"_s, u"Binario-7"_s), master, salt));
            // The line must be up again before the refresh, so that it fails by the server's
            // refusal and not for lack of a connection.
            QVERIFY(device.proxy.start());
        }

        revokeEverySession(device);
        QVERIFY_THROWS_EXCEPTION(AuthException, runTask(device.client().auth().refreshSession()));
        QVERIFY(!device.client().auth().currentSession());
        // The flag is the expected answer itself: the file is there exactly when changes were
        // waiting.
        QCOMPARE(QFile::exists(file), unsent);
        if (!unsent)
            return;

        runTask(device.supa().signInWithEmailPassword(device.account->email, device.account->password));
        // The same user's copy is found again after the sign-in, with both additions still in it.
        QCOMPARE(device.client().localCopies().existing(userId)->outbox().size(), 2);
        runTask(device.supa().allPasswords());
        QCOMPARE(runTask(outbox_sender::send(device.client(), master, salt)).sent, 2);
        const QList<Passwords> onServer = serverEntries(*device.account, salt);
        // Banca from prepare() and the two additions sent late make three.
        QCOMPARE(onServer.size(), 3);
        QCOMPARE(countOf(onServer, u"Palestra"_s), 1);
        QCOMPARE(countOf(onServer, u"Treno"_s), 1);
    }

    // Unlike a refused session, a sign-out the user asks for removes the copy even though an
    // addition was still waiting in it.
    void aChosenSignOutDeletesTheCopyWithItsOutbox()
    {
        Device device;
        const QByteArray salt = prepare(device, {});
        // The path is taken while the user is still signed in, as it is derived from the user id.
        const QString file = device.client().localCopies().fileFor(device.account->userId());
        device.proxy.stop();
        runTask(device.supa().insertPassword(plain(u"Palestra"_s, u"anna"_s, u"Manubri-3"_s), master, salt));
        QVERIFY(device.proxy.start());
        runTask(device.supa().signOut());
        QVERIFY(!QFile::exists(file));
    }

    void aSendWhoseAnswerWasLostIsNotStoredTwice()
    {
        Device device;
        const QByteArray salt = prepare(device, {plain(u"Banca"_s, u"anna"_s, u"Vecchia-1"_s)});
        const Passwords banca = decryptPasswords(runTask(device.supa().allPasswords()), master, salt).first();
        // A held answer leaves the request open, so this timeout is what ends it. It is short to
        // keep the test quick.
        device.client().http().setTransferTimeout(std::chrono::milliseconds(1500));

        // Both reach the server; neither answer comes back, and the device is closed.
        device.proxy.holdAnswers("POST /rest/v1/passwords");
        runTask(device.supa().insertPassword(plain(u"Palestra"_s, u"anna"_s, u"Manubri-3"_s), master, salt));
        device.proxy.holdAnswers("PATCH /rest/v1/passwords");
        Passwords edited = banca;
        edited.password = u"Nuova-Banca-9"_s;
        runTask(device.supa().updatePassword(banca, edited, master, salt));
        // The new client must find an open line, or its send would be held like the earlier ones.
        device.proxy.restore();
        device.restart();

        const outbox_sender::Report report = runTask(outbox_sender::send(device.client(), master, salt));
        // Without an answer both changes stayed in the outbox, so both are sent again and counted,
        // although the server had them already. The checks below show that the repeat left one row
        // each.
        QCOMPARE(report.sent, 2);
        const QList<Passwords> onServer = serverEntries(*device.account, salt);
        QCOMPARE(countOf(onServer, u"Palestra"_s), 1);
        QCOMPARE(countOf(onServer, u"Banca"_s), 1);
        QCOMPARE(named(onServer, u"Banca"_s)->password, u"Nuova-Banca-9"_s);
        // Its own earlier send is not taken for another device's change.
        QVERIFY(named(onServer, u"Banca"_s)->extras.history.isEmpty());
    }

    void aTimedOutAdditionStoredLateIsNotKeptTwice()
    {
        Device device;
        const QByteArray salt = prepare(device, {});
        device.client().http().setTransferTimeout(std::chrono::milliseconds(1500));

        // The server stalls with the addition on the wire and stores it only as the re-send comes.
        device.proxy.deliverLate("POST /rest/v1/passwords");
        // The call returns normally although the request times out: the addition is kept in the
        // outbox, from where the next line sends it again.
        runTask(device.supa().insertPassword(plain(u"Spotify"_s, u"giulia.r"_s, u"Onde-Lunghe-7"_s), master, salt));
        QCOMPARE(runTask(outbox_sender::send(device.client(), master, salt)).sent, 1);

        const QList<Passwords> onServer = serverEntries(*device.account, salt);
        QCOMPARE(countOf(onServer, u"Spotify"_s), 1);
        // The late original stays; the copy holds just that one.
        const QList<QJsonObject> kept = device.client().localCopies().existing(device.account->userId())->rows();
        QCOMPARE(kept.size(), 1);
        // The kept row must carry the id the server gave to the stored one, so later edits from
        // this device reach that row.
        QCOMPARE(kept.first().value(u"id"_s).toInteger(), *named(onServer, u"Spotify"_s)->id);
        QVERIFY(device.client().localCopies().existing(device.account->userId())->outbox().isEmpty());
    }

    void twoDevicesEditingOneEntryKeepBothSides_data()
    {
        QTest::addColumn<bool>("sameField");
        QTest::newRow("different fields") << false;
        QTest::newRow("the same field") << true;
    }

    // Both devices edit from the same base, which is what lets the merge tell who changed what.
    // With different fields, anna / Vecchia-1 / nota becomes anna.rossi / Vecchia-1 / cambiata
    // altrove: the username from one side, the notes from the other, the password untouched.
    void twoDevicesEditingOneEntryKeepBothSides()
    {
        QFETCH(bool, sameField);
        Device offline;
        const QByteArray salt = prepare(offline, {plain(u"Banca"_s, u"anna"_s, u"Vecchia-1"_s, u"nota"_s)});
        ServerAccount online;
        runTask(online.supa.signInWithEmailPassword(offline.account->email, offline.account->password));
        const Passwords base = serverEntries(online, salt).first();

        offline.proxy.stop();
        Passwords mine = base;
        if (sameField)
            mine.password = u"Mia-Password-7"_s;
        else
            mine.username = u"anna.rossi"_s;
        runTask(offline.supa().updatePassword(base, mine, master, salt));
        Passwords theirs = base;
        if (sameField)
            theirs.password = u"Sua-Password-8"_s;
        else
            theirs.notes = u"cambiata altrove"_s;
        // This edit must be stored before the proxy is back, so that the waiting one meets a row
        // that has changed since its base.
        runTask(online.supa.updatePassword(base, theirs, master, salt));

        QVERIFY(offline.proxy.start());
        const outbox_sender::Report report = runTask(outbox_sender::send(offline.client(), master, salt));
        // A conflict still counts as sent: the change has reached the server, in place or in the
        // history.
        QCOMPARE(report.sent, 1);
        const QList<Passwords> onServer = serverEntries(online, salt);
        QCOMPARE(onServer.size(), 1);
        const Passwords &merged = onServer.first();
        if (sameField) {
            QCOMPARE(merged.password, u"Sua-Password-8"_s);
            // The losing password is looked for anywhere in the history, so its position does not
            // matter.
            QVERIFY(std::any_of(merged.extras.history.begin(), merged.extras.history.end(),
                [](const PasswordChange &change) { return change.password == u"Mia-Password-7"_s; }));
            // Only the clash on one field is reported to the user; the merge of different fields
            // below gives no notice.
            QCOMPARE(
                report.notices, QStringList {u"Conflitto su Banca: la tua modifica è tra le versioni precedenti"_s});
        } else {
            QCOMPARE(merged.username, u"anna.rossi"_s);
            QCOMPARE(merged.notes, u"cambiata altrove"_s);
            QCOMPARE(merged.password, u"Vecchia-1"_s);
            QVERIFY(report.notices.isEmpty());
        }
    }

    // The fields of a waiting edit do not open with the keys given (as after a change of the
    // master password elsewhere): it stays, nothing is dropped, and goes once they do.
    void aChangeThatCannotBeMergedNowWaits()
    {
        Device offline;
        const QByteArray salt = prepare(offline, {plain(u"Banca"_s, u"anna"_s, u"Vecchia-1"_s)});
        ServerAccount online;
        runTask(online.supa.signInWithEmailPassword(offline.account->email, offline.account->password));
        const Passwords base = serverEntries(online, salt).first();
        offline.proxy.stop();
        Passwords mine = base;
        mine.notes = u"pin nuovo"_s;
        runTask(offline.supa().updatePassword(base, mine, master, salt));
        Passwords theirs = base;
        theirs.username = u"anna.rossi"_s;
        // Changes the row on the server, so the waiting edit has to be merged and its fields
        // opened.
        runTask(online.supa.updatePassword(base, theirs, master, salt));
        QVERIFY(offline.proxy.start());

        // The salt is right but the password is not, so the keys derived from them do not open the
        // fields.
        const outbox_sender::Report blocked
            = runTask(outbox_sender::send(offline.client(), u"Un'altra-Password-1"_s, salt));
        QVERIFY(blocked.blocked);
        QCOMPARE(blocked.sent, 0);
        QCOMPARE(offline.client().localCopies().existing(offline.account->userId())->outbox().size(), 1);
        // The same change goes through with the right password and no further step, so the blocked
        // attempt left it intact.
        QCOMPARE(runTask(outbox_sender::send(offline.client(), master, salt)).sent, 1);
        const Passwords merged = serverEntries(online, salt).first();
        QCOMPARE(merged.notes, u"pin nuovo"_s);
        QCOMPARE(merged.username, u"anna.rossi"_s);
    }

    // An edit outweighs a move to the trash made elsewhere: the entry is restored with the new
    // notes, so the offline work does not end up hidden in the trash.
    void anEntryTrashedElsewhereComesBackWithTheEdit()
    {
        Device offline;
        const QByteArray salt = prepare(offline, {plain(u"Banca"_s, u"anna"_s, u"Vecchia-1"_s)});
        ServerAccount online;
        runTask(online.supa.signInWithEmailPassword(offline.account->email, offline.account->password));
        const Passwords base = serverEntries(online, salt).first();

        offline.proxy.stop();
        Passwords mine = base;
        mine.notes = u"pin nuovo"_s;
        runTask(offline.supa().updatePassword(base, mine, master, salt));
        // The trashing reaches the server while the edit is still waiting, so the send finds the
        // entry already in the trash.
        runTask(online.supa.moveToTrash(base, QDateTime::currentDateTimeUtc()));

        QVERIFY(offline.proxy.start());
        QCOMPARE(runTask(outbox_sender::send(offline.client(), master, salt)).sent, 1);
        const Passwords back = serverEntries(online, salt).first();
        QVERIFY(!back.inTrash());
        QCOMPARE(back.notes, u"pin nuovo"_s);
    }
};

QTEST_MAIN(TestOfflineOutboxAgainstServer)
#include "tst_offline_outbox_against_server.moc"

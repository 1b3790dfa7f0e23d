/*
 * Lets two devices share one vault on a real server: the writer changes rows, and the reader holds
 * a PasswordsStream whose signals show what reaches it. Each write is run to its end with runTask;
 * the test then polls until the reader's decrypted list equals the expected one, because the
 * delivery arrives separately through the event loop. The second test looks at ownership:
 * watchPasswords() hands out shared pointers to one stream, which lasts as long as somebody holds
 * it.
 */
#include "backend/supabase/record_streams.h"
#include "core/crypto/encryption_helper.h"
#include "two_devices.h"

#include <QProcess>
#include <QTest>

// The live vault list against a real velandra-server of its own (this test restarts it):
// one device writes, the other device's list follows, and after the server comes back
// the list is complete again, changes made while the stream was down included.
class TestLiveStreamAgainstServer : public QObject
{
    Q_OBJECT

    const QString masterPassword = QStringLiteral("una frase lunga e segreta");

    // The latest list a stream delivered, decrypted to provider -> password.
    struct Follower
    {
        // Holding the pointer keeps the stream alive; if it were dropped, no more lists would
        // arrive.
        std::shared_ptr<PasswordsStream> stream;
        // Keyed by provider, so two rows with the same provider would count as one; the entries
        // used here have distinct names.
        QMap<QString, QString> latest;
        // Tells an empty list that was delivered from no delivery at all, which look the same in
        // `latest`.
        int lists = 0;
        QStringList errors;
    };

    // The slots keep a reference to the follower, so it must stay in place while the stream can
    // still emit. The salt is captured by value.
    void follow(Follower &follower, SupaBase &supa, const QByteArray &salt)
    {
        follower.stream = supa.watchPasswords();
        connect(follower.stream.get(), &PasswordsStream::passwordsChanged, this,
            [this, &follower, salt](const QList<Passwords> &rows) {
                // Each signal carries the complete list. Without the clear, a deleted row would
                // stay in the map and the check after the deletion would time out.
                follower.latest.clear();
                for (const Passwords &row : rows)
                    follower.latest.insert(EncryptionHelper::decryptData(row.provider, masterPassword, salt),
                        EncryptionHelper::decryptData(row.password, masterPassword, salt));
                ++follower.lists;
            });
        connect(follower.stream.get(), &PasswordsStream::error, this,
            [&follower](const QString &text) { follower.errors.append(text); });
    }

    // The values are plain text. insertPassword() takes the master password and the salt along
    // with them, and rows read back have to be decrypted before they can be compared.
    Passwords entry(const QString &provider, const QString &password) const
    {
        return Passwords {std::nullopt, QStringLiteral("anna"), provider, password, QString(), QStringLiteral("Lavoro"),
            std::nullopt};
    }

    static void restartServer()
    {
        // Blocks until the script ends. A script that cannot be started gives -2 and one that
        // crashes gives -1, so both fail the check for 0 as well.
        const int status = QProcess::execute(QString::fromLocal8Bit(qgetenv("VELANDRA_TEST_SERVER_SCRIPT")),
            {QStringLiteral("restart"), QString::fromLocal8Bit(qgetenv("VELANDRA_TEST_SERVER_STATE"))});
        QCOMPARE(status, 0);
    }

private slots:
    void theOtherDevicesListFollowsEveryChangeAndSurvivesARestart()
    {
        TwoDevices devices(masterPassword);
        ServerAccount &reader = devices.reader;
        ServerAccount &writer = devices.writer;
        const QByteArray &salt = devices.salt;

        Follower follower;
        follow(follower, reader.supa, salt);
        // An empty vault must be delivered too. Waiting for it also makes sure that the stream has
        // delivered once before the first write, so the later lists are reactions to changes.
        QTRY_VERIFY_WITH_TIMEOUT(follower.lists > 0, 10000);
        QVERIFY(follower.latest.isEmpty());

        runTask(
            writer.supa.insertPassword(entry(QStringLiteral("posta"), QStringLiteral("uno")), masterPassword, salt));
        runTask(
            writer.supa.insertPassword(entry(QStringLiteral("banca"), QStringLiteral("due")), masterPassword, salt));
        const QMap<QString, QString> inserted {
            {QStringLiteral("posta"), QStringLiteral("uno")}, {QStringLiteral("banca"), QStringLiteral("due")}};
        QTRY_COMPARE_WITH_TIMEOUT(follower.latest, inserted, 10000);

        // The update needs the row as it is stored, and its provider is encrypted, so the row is
        // found by decrypting each one. `posta` is an iterator into `stored`, which must not
        // change until the deletion below has used it.
        const QList<Passwords> stored = runTask(writer.supa.allPasswords());
        const auto posta = std::find_if(stored.begin(), stored.end(), [&](const Passwords &row) {
            return EncryptionHelper::decryptData(row.provider, masterPassword, salt) == QLatin1String("posta");
        });
        QVERIFY(posta != stored.end());
        runTask(writer.supa.updatePassword(
            *posta, entry(QStringLiteral("posta"), QStringLiteral("tre")), masterPassword, salt));
        const QMap<QString, QString> updated {
            {QStringLiteral("posta"), QStringLiteral("tre")}, {QStringLiteral("banca"), QStringLiteral("due")}};
        QTRY_COMPARE_WITH_TIMEOUT(follower.latest, updated, 10000);

        // The row was read before the update, so its password is out of date, but it still
        // identifies the entry to delete.
        runTask(writer.supa.deletePassword(*posta));
        QTRY_COMPARE_WITH_TIMEOUT(
            follower.latest, (QMap<QString, QString> {{QStringLiteral("banca"), QStringLiteral("due")}}), 10000);

        // The server goes away and comes back; a change made before the reader's stream
        // is back must still reach its list.
        restartServer();
        runTask(writer.supa.insertPassword(
            entry(QStringLiteral("lavoro"), QStringLiteral("quattro")), masterPassword, salt));
        const QMap<QString, QString> afterRestart {
            {QStringLiteral("banca"), QStringLiteral("due")}, {QStringLiteral("lavoro"), QStringLiteral("quattro")}};
        QTRY_COMPARE_WITH_TIMEOUT(follower.latest, afterRestart, 30000);
        // Losing the connection during the restart must not surface as an error; the stream is
        // expected to recover by itself.
        QVERIFY(follower.errors.isEmpty());
    }

    // Every holder of the vault rows shares one stream: a later holder finds the rows
    // delivered and follows the same changes; once nobody holds it, the next one is new.
    void holdersShareOneStream()
    {
        TwoDevices devices(masterPassword);
        runTask(devices.writer.supa.insertPassword(
            entry(QStringLiteral("posta"), QStringLiteral("uno")), masterPassword, devices.salt));
        std::shared_ptr<PasswordsStream> first = devices.reader.supa.watchPasswords();
        QTRY_VERIFY_WITH_TIMEOUT(first->hasDelivered(), 10000);

        std::shared_ptr<PasswordsStream> second = devices.reader.supa.watchPasswords();
        QCOMPARE(second.get(), first.get());
        // No event loop has run since the second call, so this row comes from what the shared
        // stream already holds and not from a new delivery.
        QCOMPARE(second->rows().size(), 1);
        int lists = 0;
        connect(second.get(), &PasswordsStream::passwordsChanged, this, [&] { ++lists; });
        runTask(devices.writer.supa.insertPassword(
            entry(QStringLiteral("banca"), QStringLiteral("due")), masterPassword, devices.salt));
        QTRY_VERIFY_WITH_TIMEOUT(lists > 0 && second->rows().size() == 2, 10000);

        // Both pointers have to go. If either were kept, watchPasswords() would return the same
        // stream and hasDelivered() would still be true.
        first.reset();
        second.reset();
        std::shared_ptr<PasswordsStream> fresh = devices.reader.supa.watchPasswords();
        QVERIFY(!fresh->hasDelivered());
    }
};

QTEST_MAIN(TestLiveStreamAgainstServer)
#include "tst_live_stream_against_server.moc"

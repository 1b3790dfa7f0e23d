// velandra-cli opening a vault whose master password was changed on another device: the
// built binary against the real server and the real keyring of a private session.
#include "../app/support/server_account.h"
#include "backend/supabase/key_change_completion.h"
#include "backend/supabase/master_password_change.h"
#include "cli_process.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/decrypt_passwords.h"

#include <QTest>

namespace {

const QString kOld = QStringLiteral("Tramonto-Rosso-2027!");
const QString kNew = QStringLiteral("Aurora-Boreale-2028?");
constexpr int kEntries = 40;

QByteArray line(const QString &password)
{
    return password.toUtf8() + '\n';
}

} // namespace

class TestCliKeyChange : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerAccount> m_account;
    CliProcess m_cli;
    QByteArray m_oldSalt;

    CliRun list(const QString &password)
    {
        return m_cli.run({QStringLiteral("list"), QStringLiteral("--password-stdin")}, line(password));
    }
    qsizetype stagedLeft()
    {
        return runTask(m_account->client.rest().select(QStringLiteral("rekey_rows"), QStringLiteral("id"),
                           {{QStringLiteral("uid"), m_account->userId()}}))
            .size();
    }
    // Every row opens under the new password and the salt the account holds now.
    void everyRowUnderTheNewKeys(int expected)
    {
        EncryptionHelper::clearKeyCache();
        const QList<Passwords> rows = runTask(m_account->supa.allPasswords());
        QCOMPARE(decryptPasswords(rows, kNew, m_account->salt()).size(), expected);
    }

private slots:
    void initTestCase()
    {
        m_account = std::make_unique<ServerAccount>();
        m_account->register_();
        m_oldSalt = m_account->salt();
        for (int i = 0; i < kEntries; ++i) {
            runTask(m_account->supa.insertPassword(
                Passwords {std::nullopt, QStringLiteral("utente%1").arg(i),
                    QStringLiteral("Sito %1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("pw-%1!").arg(i), {}, {}, {}},
                kOld, m_oldSalt));
        }
        m_cli.binary = QStringLiteral(VELANDRA_CLI_BINARY);
        m_cli.environment = QProcessEnvironment::systemEnvironment();
        m_cli.environment.insert(QStringLiteral("VELANDRA_BACKEND_URL"), m_account->server.url.toString());
        m_cli.environment.insert(QStringLiteral("VELANDRA_PUBLISHABLE_KEY"), m_account->server.key);
        const CliRun login = m_cli.run(
            {QStringLiteral("login"), QStringLiteral("--email"), m_account->email, QStringLiteral("--password-stdin")},
            line(m_account->password));
        QVERIFY2(login.exitCode == 0, qPrintable(login.err));
    }

    // Another device switched to the new password and stopped before moving the rows in
    // (killed, or still at it): only the new password opens the vault, and that unlock
    // moves the copies in before it lists them.
    void finishesAChangeSwitchedElsewhere()
    {
        MasterPasswordChange change(m_account->client);
        runTask(change.begin(m_oldSalt, kNew));
        runTask(change.stage(kOld, m_oldSalt));
        QVERIFY(runTask(change.switchOver(kOld, m_oldSalt)));
        QCOMPARE(stagedLeft(), kEntries);

        const CliRun refused = list(kOld);
        QCOMPARE(refused.exitCode, 3);
        QVERIFY2(refused.err.contains(QStringLiteral("Master password errata. Riprova.")), qPrintable(refused.err));

        const CliRun listed = list(kNew);
        QVERIFY2(listed.exitCode == 0, qPrintable(listed.err));
        QVERIFY2(listed.err.contains(QStringLiteral("Completamento del cambio della master password")),
            qPrintable(listed.err));
        QVERIFY2(listed.out.contains(QStringLiteral("Sito 00")) && listed.out.contains(QStringLiteral("Sito 39")),
            qPrintable(listed.out));
        QCOMPARE(stagedLeft(), 0);
        everyRowUnderTheNewKeys(kEntries);
    }

    // After the change finished, a client that had not learnt of it writes under the old
    // keys: the next command reads that row with the old keys sealed under the new ones,
    // re-encrypts it, and lists it with the others. A command with nothing to mend says
    // nothing of the change.
    void mendsARowWrittenUnderTheOldKeys()
    {
        runTask(m_account->supa.insertPassword(Passwords {std::nullopt, QStringLiteral("tardi"),
                                                   QStringLiteral("In ritardo"), QStringLiteral("x1!Y"), {}, {}, {}},
            kOld, m_oldSalt));
        const CliRun listed = list(kNew);
        QVERIFY2(listed.exitCode == 0, qPrintable(listed.err));
        QVERIFY2(listed.out.contains(QStringLiteral("In ritardo")), qPrintable(listed.out));
        everyRowUnderTheNewKeys(kEntries + 1);

        const CliRun again = list(kNew);
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY2(!again.err.contains(QStringLiteral("cambio")), qPrintable(again.err));
    }

    // A row that neither key opens is still an unreadable vault, not a loop.
    void aRowNeitherKeyOpensStaysUnreadable()
    {
        runTask(m_account->supa.insertPassword(Passwords {std::nullopt, QStringLiteral("altro"),
                                                   QStringLiteral("Estraneo"), QStringLiteral("x1!Y"), {}, {}, {}},
            QStringLiteral("Nessuna-Delle-Due-1!"), m_oldSalt));
        const CliRun refused = list(kNew);
        QCOMPARE(refused.exitCode, 3);
        QVERIFY2(refused.err.contains(QStringLiteral("non può essere decifrato")), qPrintable(refused.err));
    }

    // An agent of unlock --keep-unlocked holding the keys from before a change made on
    // another device: the command says what happened and what to do, the agent is locked,
    // and the new password opens the vault.
    void anAgentWithTheKeysFromBeforeAChangeIsLocked()
    {
        runTask(m_account->client.rest().remove(
            QStringLiteral("passwords"), {{QStringLiteral("uid"), m_account->userId()}}, false));
        const QByteArray salt = m_account->salt();
        runTask(m_account->supa.insertPassword(Passwords {std::nullopt, QStringLiteral("anna"), QStringLiteral("Posta"),
                                                   QStringLiteral("x1!Y"), {}, {}, {}},
            kNew, salt));
        const CliRun unlocked = m_cli.run({QStringLiteral("unlock"), QStringLiteral("--keep-unlocked"),
                                              QStringLiteral("120"), QStringLiteral("--password-stdin")},
            line(kNew));
        QVERIFY2(unlocked.exitCode == 0, qPrintable(unlocked.err));
        QVERIFY2(m_cli.run({QStringLiteral("list")}).out.contains(QStringLiteral("Posta")), "the agent opens it");

        const QString third = QStringLiteral("Terza-Chiave-2029#");
        MasterPasswordChange change(m_account->client);
        runTask(change.begin(salt, third));
        runTask(change.stage(kNew, salt));
        QVERIFY(runTask(change.switchOver(kNew, salt)));
        QVERIFY(runTask(finishSwitchedChange(m_account->client, third, m_account->salt(), KeyChangeSweep::Always)));

        const CliRun stale = m_cli.run({QStringLiteral("list")});
        QCOMPARE(stale.exitCode, 3);
        QVERIFY2(stale.err.contains(QStringLiteral("La master password è stata cambiata su un altro dispositivo"))
                && stale.err.contains(QStringLiteral("Sblocca di nuovo con la nuova master password")),
            qPrintable(stale.err));
        QVERIFY2(!stale.err.contains(QStringLiteral("decifrato")), qPrintable(stale.err));
        QVERIFY(m_cli.run({QStringLiteral("status"), QStringLiteral("--json")})
                    .out.contains(QStringLiteral("\"unlocked\":false")));
        const CliRun reopened = list(third);
        QVERIFY2(reopened.exitCode == 0 && reopened.out.contains(QStringLiteral("Posta")), qPrintable(reopened.err));
    }

    void cleanupTestCase()
    {
        m_cli.run({QStringLiteral("logout")});
        m_account.reset();
    }
};

QTEST_GUILESS_MAIN(TestCliKeyChange)
#include "tst_cli_key_change.moc"

/*
 * Puts rows in several encrypted forms straight into the server's table, runs the migration
 * controller over them and compares the stored fields before and after. Each prepared row keeps
 * its plain texts, its encrypted fields and its id, so a test can tell a rewritten row from an
 * untouched one. A migrated row must decrypt to the same texts, while a failed or already current
 * row must keep exactly the fields it had. The controller is always opened and left to finish
 * counting before a migration is started.
 */
#include "../../core/crypto/independent_writer.h"
#include "../support/cuttable_proxy.h"
#include "../support/signed_in_device.h"
#include "app/settings/vault_migration_controller.h"
#include "core/crypto/encryption_helper.h"

#include <QTest>

namespace {

// Used to unlock the device, to write the rows and to read them back; the three must agree or the
// rows could not be decrypted.
const QString master = QStringLiteral("Migrazione-2026!");

// One row as an older version wrote it: its five plain texts and the form of each field.
struct OldRow
{
    // Begins each plain text of the row and identifies it when a check fails.
    QString name;
    QStringList plains; // provider, username, password, notes, category
    // The encrypted texts exactly as inserted, in the order of plains.
    QStringList fields;
    // Assigned by the server, so it stays 0 until the row has been inserted.
    qint64 id = 0;
};

} // namespace

// Rows in the v2 and unversioned forms and "v3" with another count, written by the tests'
// own independent writer, through the real server; one row damaged, one update cut on its
// way to the server.
class TestVaultMigration : public QObject
{
    Q_OBJECT

    std::unique_ptr<CuttableProxy> m_proxy;
    std::unique_ptr<SignedInDevice> m_device;

    // Dereferenced without a check, so it may be called only once init() has registered the
    // account.
    QByteArray salt() const { return *m_device->salt.salt(); }

    // Turns a form's name into an encrypted field. A name not listed here, "current" among them,
    // falls through to the application's own encryption.
    QString written(const QString &form, const QString &plain)
    {
        const QByteArray bytes = plain.toUtf8();
        if (form == u"v2")
            return IndependentWriter::v2(bytes, master.toUtf8(), salt());
        if (form == u"unversioned")
            return IndependentWriter::unversioned(bytes, master.toUtf8(), salt());
        // Shares its version with the current form and differs in the count, so the version alone
        // cannot tell that the field is old.
        if (form == u"v3-100000")
            return IndependentWriter::v3(bytes, master.toUtf8(), salt(), 100000);
        return EncryptionHelper::encryptData(plain, master, salt());
    }

    // Inserts the row as it is, bypassing the application's encryption.
    qint64 insertRaw(const QStringList &fields)
    {
        QJsonObject row {{QStringLiteral("uid"), m_device->account.userId()}};
        // fields must hold five texts in this order; index 2, for example, is the password.
        const char *columns[] = {"provider", "username", "password", "notes", "category"};
        for (int i = 0; i < 5; ++i)
            row.insert(QLatin1String(columns[i]), fields[i]);
        // The inserted row is requested back because the tests need the id the server gave it.
        const QJsonArray inserted
            = runTask(m_device->account.client.rest().insert(QStringLiteral("passwords"), row, true));
        return inserted.first().toObject().value(QStringLiteral("id")).toInteger();
    }

    // forms names one form per column, so a single row can mix old and current fields. For the
    // name "v2" and i = 2 the plain text is "v2 campo 2 · è"; its non-ASCII characters make the
    // round trip cover UTF-8 as well.
    OldRow oldRow(const QString &name, const QStringList &forms)
    {
        OldRow row {name, {}, {}};
        for (int i = 0; i < 5; ++i) {
            row.plains << QStringLiteral("%1 campo %2 · è").arg(name).arg(i);
            row.fields << written(forms[i], row.plains[i]);
        }
        row.id = insertRaw(row.fields);
        return row;
    }

    // The fields come back still encrypted, which lets tests compare them with what they inserted.
    // Keying by id removes any dependence on the order of the server's answer.
    QHash<qint64, Passwords> storedRows()
    {
        QHash<qint64, Passwords> byId;
        for (const Passwords &row : runTask(m_device->account.supa.allPasswords()))
            byId.insert(*row.id, row);
        return byId;
    }

    // Same order as the columns in insertRaw() and as OldRow::plains, so the lists can be compared
    // by position.
    static QStringList fieldsOf(const Passwords &row)
    {
        return {row.provider, row.username, row.password, row.notes, row.category};
    }

    // Counting has to be visible as soon as open() returns, so the stage is checked before
    // settled() lets the work proceed.
    void openAndCount(VaultMigrationController &dialog)
    {
        dialog.open();
        QVERIFY(dialog.opened());
        QCOMPARE(dialog.stage(), VaultMigrationController::Counting);
        runTask(dialog.settled());
    }

private slots:
    void init()
    {
        const BackendServer server = BackendServer::fromFixture();
        m_proxy = std::make_unique<CuttableProxy>(server.url);
        m_device = std::make_unique<SignedInDevice>(m_proxy->url());
        m_device->registerAndUnlock(master);
    }

    void cleanup()
    {
        // The device goes first because its requests pass through the proxy.
        m_device.reset();
        m_proxy.reset();
    }

    void partialRunThenResumedRunLosesNothing()
    {
        const QStringList all2(5, QStringLiteral("v2"));
        const QStringList current(5, QStringLiteral("current"));
        // Four of these rows need rewriting. The fourth is old in its notes only, and the fifth is
        // entirely current.
        QList<OldRow> rows {
            oldRow(QStringLiteral("v2"), all2),
            oldRow(QStringLiteral("unversioned"), QStringList(5, QStringLiteral("unversioned"))),
            oldRow(QStringLiteral("v3 a 100000"), QStringList(5, QStringLiteral("v3-100000"))),
            oldRow(QStringLiteral("solo le note"),
                {QStringLiteral("current"), QStringLiteral("current"), QStringLiteral("current"), QStringLiteral("v2"),
                    QStringLiteral("current")}),
            oldRow(QStringLiteral("attuale"), current),
        };
        // A damaged row: its password's MAC belongs to another text.
        QStringList damaged;
        for (int i = 0; i < 5; ++i)
            damaged << written(QStringLiteral("v2"), QStringLiteral("danneggiato %1").arg(i));
        // Only the last part is exchanged and the rest of the field stays in the v2 form. The row
        // is therefore counted as old and fails only when it is migrated.
        QStringList parts = damaged[2].split(u':');
        parts.last() = written(QStringLiteral("v2"), QStringLiteral("altro")).split(u':').last();
        damaged[2] = parts.join(u':');
        const qint64 damagedId = insertRaw(damaged);
        // A reference into rows, which must not grow or shrink from here on.
        const OldRow &cut = rows[1];

        VaultMigrationController dialog(m_device->services());
        openAndCount(dialog);
        QCOMPARE(dialog.stage(), VaultMigrationController::Pending);
        // The four old rows and the damaged one make five; the current row is left out.
        QCOMPARE(dialog.message(), QStringLiteral("5 record usano una cifratura più vecchia."));

        // The unversioned row's update is cut on the network; the dialog cannot be closed
        // while the rewrite runs.
        m_proxy->refuse(QStringLiteral("PATCH /rest/v1/passwords?id=eq.%1&").arg(cut.id).toLatin1());
        // The signal may be sent more than once while one record is done, so the test later asks
        // for at least one refusal, not an exact number.
        int closeRefused = 0;
        connect(&dialog, &VaultMigrationController::changed, this, [&] {
            // With one record done out of six the run has certainly begun and not yet ended, so
            // close() is tried at a moment when it must be refused.
            if (dialog.stage() == VaultMigrationController::Running && dialog.done() == 1) {
                dialog.close();
                closeRefused += dialog.opened() ? 1 : 0;
            }
        });
        dialog.runMigration();
        runTask(dialog.settled());
        QVERIFY(closeRefused > 0);
        QCOMPARE(dialog.stage(), VaultMigrationController::Finished);
        // Migrated are the v2 row, the one with 100000 and the one with old notes. The cut row and
        // the damaged one fail, and with the current row that makes 3 + 1 + 2 = 6.
        QCOMPARE(dialog.report()->toString(),
            QStringLiteral("MigrationReport(total: 6, migrated: 3, alreadyCurrent: 1, failures: 2)"));
        QCOMPARE(dialog.message(), QStringLiteral("Aggiornamento parziale."));
        QCOMPARE(dialog.detail(), QStringLiteral("3 record riscritti, 1 già aggiornati, su 6."));
        QVERIFY(dialog.failureNote().startsWith(QStringLiteral("2 record non aggiornati. Sono rimasti invariati")));
        const QStringList lines = dialog.failureLines();
        QCOMPARE(lines.size(), 2);
        // Each failed row has exactly one line. The "#" and the colon enclose the id, so record 1
        // does not also match record 12.
        for (qint64 id : {cut.id, damagedId})
            QVERIFY(lines.filter(QStringLiteral("Record #%1: ").arg(id)).size() == 1);

        // The two failed rows are exactly as they were.
        QHash<qint64, Passwords> stored = storedRows();
        QCOMPARE(fieldsOf(stored[cut.id]), cut.fields);
        QCOMPARE(fieldsOf(stored[damagedId]), damaged);
        // All five fields of the row with only old notes were rewritten.
        for (const QString &field : fieldsOf(stored[rows[3].id]))
            QVERIFY(!rows[3].fields.contains(field));

        // Back on the network, opened again: only the cut row and the damaged one wait.
        m_proxy->restore();
        dialog.close();
        QVERIFY(!dialog.opened());
        // The same controller is used again and must count afresh, not reuse the first result.
        openAndCount(dialog);
        QCOMPARE(dialog.pendingCount(), 2);
        dialog.runMigration();
        runTask(dialog.settled());
        // Now four rows are current: the three rewritten in the first run and the one that always
        // was. The cut row migrates and the damaged one fails again, so 1 + 4 + 1 = 6.
        QCOMPARE(dialog.report()->toString(),
            QStringLiteral("MigrationReport(total: 6, migrated: 1, alreadyCurrent: 4, failures: 1)"));

        // Every readable row holds its plain texts in the current form; the damaged one is untouched.
        stored = storedRows();
        for (const OldRow &row : rows) {
            QStringList plains;
            for (const QString &field : fieldsOf(stored[row.id])) {
                // Checked field by field, because a row with a single old field would still need
                // migrating.
                QVERIFY2(!EncryptionHelper::needsReEncryption(field), qPrintable(row.name));
                plains << EncryptionHelper::decryptData(field, master, salt());
            }
            QCOMPARE(plains, row.plains);
        }
        // A row that is already current is skipped, not encrypted again, so its stored fields
        // equal the inserted ones.
        QCOMPARE(fieldsOf(stored[rows[4].id]), rows[4].fields);
        QCOMPARE(fieldsOf(stored[damagedId]), damaged);
    }

    void nothingToDo()
    {
        // Written by the application itself, with empty notes: an empty field must not make the
        // row count as old.
        runTask(m_device->account.supa.insertPassword(
            Passwords {std::nullopt, QStringLiteral("anna"), QStringLiteral("Posta"), QStringLiteral("pw"), QString(),
                QStringLiteral("Email"), std::nullopt},
            master, salt()));
        VaultMigrationController dialog(m_device->services());
        openAndCount(dialog);
        QCOMPARE(dialog.stage(), VaultMigrationController::NothingToDo);
        QCOMPARE(
            dialog.message(), QStringLiteral("Tutti i record usano già la cifratura corrente. Non c'è nulla da fare."));
        // With nothing pending this call changes nothing, so the stage is compared at once,
        // without settled().
        dialog.runMigration();
        QCOMPARE(dialog.stage(), VaultMigrationController::NothingToDo);
    }

    // Without an unlocked vault open() stops within the call: the dialog stays closed and only the
    // notice appears.
    void lockedVaultOnlySaysSo()
    {
        m_device->masterPassword.softLock();
        VaultMigrationController dialog(m_device->services());
        dialog.open();
        QVERIFY(!dialog.opened());
        QCOMPARE(m_device->notices.lastText(), QStringLiteral("Sblocca il vault prima di aggiornarlo."));
    }

    void countingFailureIsShown()
    {
        // Refused only after init() has unlocked the device, so the failure falls on the count.
        // The dialog still opens and ends in Failed with the reason.
        m_proxy->refuse("GET /rest/v1/passwords");
        VaultMigrationController dialog(m_device->services());
        openAndCount(dialog);
        QCOMPARE(dialog.stage(), VaultMigrationController::Failed);
        QVERIFY(dialog.message().startsWith(QStringLiteral("Impossibile leggere il vault: ")));
    }
};

QTEST_GUILESS_MAIN(TestVaultMigration)
#include "tst_vault_migration.moc"

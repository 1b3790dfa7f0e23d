/*
 * Drives the import and export controllers and the command-line inbox against accounts on a test
 * server, then decrypts the vault and compares it with what the files contain. Before each test a
 * new account is registered and unlocked through a proxy that can refuse requests, so a network
 * failure can be staged in the middle of a run. An import goes from opening a file to Preview,
 * Running and Finished, with a password stage first for a backup. Work started by a controller is
 * waited for through settled() before its results are read.
 */
#include "../support/cuttable_proxy.h"
#include "../support/signed_in_device.h"
#include "app/data/data_command_inbox.h"
#include "app/data/export_controller.h"
#include "app/data/import_controller.h"
#include "core/io/csv_writer.h"
#include "core/io/import_file.h"
#include "core/vault/decrypt_passwords.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The test accounts are unlocked with this password and vaultOf() decrypts with it, so a device
// unlocked with another one could not be read back.
const QString master = QStringLiteral("Trasloco-2026!");
// Longer than the 8 characters the exporter asks for, and different from the master password, so
// opening the backup cannot succeed by trying the master password.
const QString backupPassword = QStringLiteral("una frase lunga");

// The macro must expand to a quoted literal: it is joined with "/" at compile time.
QString fixturePath(const QString &name)
{
    return QStringLiteral(VELANDRA_IMPORT_FIXTURES "/") + name;
}

// Makes entries from a file and entries from the server comparable with ==. It works on its own
// copy, clears the id and the two times, and puts both sides in the same order.
QList<Passwords> sortedPlain(QList<Passwords> entries)
{
    for (Passwords &e : entries) {
        e.id.reset();
        e.creato.reset();
        e.modificato.reset();
    }
    // Fields are compared in turn, the next one counting when those before are equal. The order is
    // that of strings, so "Sito 10" comes before "Sito 2", which does no harm because both sides
    // are sorted alike. Entries equal in all four fields would have no fixed order, so test data
    // must differ in at least one.
    std::sort(entries.begin(), entries.end(), [](const Passwords &a, const Passwords &b) {
        return std::tie(a.provider, a.username, a.password, a.notes)
            < std::tie(b.provider, b.username, b.password, b.notes);
    });
    return entries;
}

QList<Passwords> entriesOf(const QString &path)
{
    QFile file(path);
    // QVERIFY returns without a value and cannot be used in a function that returns a list, so an
    // unreadable fixture ends the program here.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return import_file::read(file.readAll()).entries;
}

} // namespace

// The "Dati" dialogs' controllers against the real server: each manager's export through
// the importer into a real account, read back decrypted; a run stopped part-way and the run
// after it; the backup and the CSV out of one account and into another.
class TestDataTransfer : public QObject
{
    Q_OBJECT

    std::unique_ptr<CuttableProxy> m_proxy;
    // Declared after the proxy it connects through, so it is also destroyed before it.
    std::unique_ptr<SignedInDevice> m_device;
    // One folder serves the whole run and is not emptied between tests. A test that checks that a
    // file does not exist needs a name no other test writes there.
    QTemporaryDir m_dir;

    // Reads the rows from the server, not from a controller, and decrypts them here with the
    // device's salt. The salt is dereferenced without a check, so the device must have loaded it
    // first. The result is already sorted and has no ids or times.
    QList<Passwords> vaultOf(SignedInDevice &device)
    {
        return sortedPlain(decryptPasswords(runTask(device.account.supa.allPasswords()), master, *device.salt.salt()));
    }

    // Opens the file in a new dialog and waits for its preview (or its question).
    void open(ImportController &dialog, const QString &path, const QString &format = QString())
    {
        // With an empty format the file's own content decides; a format given here is imposed on
        // the file, even if its header does not fit.
        dialog.openFile(QUrl::fromLocalFile(path), format);
        runTask(dialog.settled());
    }

    // Needs a dialog in Preview with something to add. Running is checked with no wait in between,
    // so startImport() has to change the stage before it returns. A check that fails in here
    // leaves this helper only: the calling test is marked as failed but goes on.
    void importWhole(ImportController &dialog)
    {
        QCOMPARE(dialog.stage(), ImportController::Preview);
        dialog.startImport();
        QCOMPARE(dialog.stage(), ImportController::Running);
        runTask(dialog.settled());
        QCOMPARE(dialog.stage(), ImportController::Finished);
        QVERIFY2(dialog.resultComplete(), qPrintable(dialog.resultDetail()));
    }

    // The row number is part of every name, address, username and password, so no two rows are
    // duplicates: 450 rows give 450 entries to add, plus the header line. Opening for writing
    // truncates, so a second call with the same count replaces the file.
    QString writeChromeFile(int rows)
    {
        QList<QStringList> records {{"name", "url", "username", "password", "note"}};
        for (int i = 0; i < rows; ++i)
            records.append({QStringLiteral("Sito %1").arg(i), QStringLiteral("https://s%1.example").arg(i),
                QStringLiteral("utente%1").arg(i), QStringLiteral("segreta-%1").arg(i), QString()});
        const QString path = m_dir.filePath(QStringLiteral("chrome-%1.csv").arg(rows));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv::write(records)) < 0)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Runs before each test and before each row of a data-driven one, so every format is imported
    // into an empty vault. The proxy has to exist before the device, which is given its address.
    void init()
    {
        QVERIFY(m_dir.isValid());
        const BackendServer server = BackendServer::fromFixture();
        m_proxy = std::make_unique<CuttableProxy>(server.url);
        m_device = std::make_unique<SignedInDevice>(m_proxy->url());
        m_device->registerAndUnlock(master);
    }

    // Also runs after a failed test. The device goes first, while the proxy it is connected
    // through still exists.
    void cleanup()
    {
        m_device.reset();
        m_proxy.reset();
    }

    // The count is the number of entries in the fixture. It is expected in the preview, in the
    // number stored and, on the second opening, in the duplicates.
    void importsEachFormatIntoTheVault_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("label"); // the format the dialog shows as recognised
        QTest::addColumn<int>("count");
        QTest::newRow("Bitwarden CSV") << "bitwarden.csv"
                                       << "Bitwarden (CSV)" << 3;
        QTest::newRow("Bitwarden JSON") << "bitwarden.json"
                                        << "Bitwarden (JSON non cifrato)" << 3;
        QTest::newRow("KeePassXC") << "keepassxc.csv"
                                   << "KeePassXC" << 3;
        QTest::newRow("1Password") << "1password.csv"
                                   << "1Password" << 2;
        QTest::newRow("Chrome / Edge") << "chrome.csv"
                                       << "Chrome / Edge" << 2;
        QTest::newRow("Firefox") << "firefox.csv"
                                 << "Firefox" << 2;
        QTest::newRow("Proton Pass") << "protonpass.csv"
                                     << "Proton Pass" << 3;
        QTest::newRow("LastPass") << "lastpass.csv"
                                  << "LastPass" << 2;
        QTest::newRow("Dashlane") << "dashlane.csv"
                                  << "Dashlane" << 2;
        QTest::newRow("Apple Passwords") << "apple.csv"
                                         << "Password di Apple" << 2;
    }

    void importsEachFormatIntoTheVault()
    {
        QFETCH(QString, file);
        QFETCH(QString, label);
        QFETCH(int, count);
        ImportController dialog(m_device->services());
        open(dialog, fixturePath(file));
        QVERIFY(dialog.opened());
        QCOMPARE(dialog.error(), QString());
        // value() gives an empty string for an index out of range, so a format that was not
        // recognised fails the comparison instead of stopping the program.
        QCOMPARE(dialog.formatLabels().value(dialog.formatIndex()), label);
        QCOMPARE(dialog.toAddCount(), count);
        QCOMPARE(dialog.duplicateCount(), 0);

        // The preview shows the entries as stored, never their passwords.
        const QList<Passwords> expected = entriesOf(fixturePath(file));
        const QVariantList preview = dialog.previewRows();
        QCOMPARE(preview.size(), count);
        // Rows are matched by position and neither side is sorted, so the preview has to keep the
        // order of the file.
        for (int i = 0; i < count; ++i) {
            const QVariantMap row = preview[i].toMap();
            QCOMPARE(row.value("provider").toString(), expected[i].provider);
            QCOMPARE(row.value("category").toString(), expected[i].category);
            QCOMPARE(row.value("hasPassword").toBool(), !expected[i].password.isEmpty());
            QVERIFY(!row.contains("password"));
        }

        importWhole(dialog);
        QCOMPARE(dialog.stored(), count);
        QCOMPARE(vaultOf(*m_device), sortedPlain(expected));

        // The same file again adds nothing.
        open(dialog, fixturePath(file));
        QCOMPARE(dialog.toAddCount(), 0);
        QCOMPARE(dialog.duplicateCount(), count);
        // With nothing to add the call has no effect. A run would show at once, as the stage turns
        // to Running before startImport() returns.
        dialog.startImport();
        QCOMPARE(dialog.stage(), ImportController::Preview);
    }

    void genericMappingTakesTheChosenColumns()
    {
        ImportController dialog(m_device->services());
        open(dialog, fixturePath(QStringLiteral("generic.csv")));
        // No known header: the mapping, guessed from the Italian column names.
        QVERIFY(dialog.generic());
        QCOMPARE(
            dialog.columnChoices(), (QStringList {"(nessuna)", "Servizio", "Utente", "Segreto", "Commento", "Tipo"}));
        // Each number is a position in columnChoices(), where 0 is "(nessuna)". The third one, 3,
        // therefore takes the password from "Segreto", and the fourth, 4, takes the notes from
        // "Commento".
        QCOMPARE(dialog.mapping(), (QList<int> {1, 2, 3, 4, 5}));
        QCOMPARE(dialog.error(), QString());
        QCOMPARE(dialog.droppedColumnsWarning(), QString());

        // A column the user leaves out, once it holds something, is named.
        dialog.chooseColumn(ImportController::Notes, 0);
        // A new choice of column is worked out asynchronously, so each one is waited for before
        // the warning, the error or the next choice.
        runTask(dialog.settled());
        QCOMPARE(dialog.droppedColumnsWarning(), QStringLiteral("La colonna “Commento” del file non verrà importata."));
        // Leaving out the notes gives a warning, but leaving out the password is an error, and
        // startImport() then stays in Preview.
        dialog.chooseColumn(ImportController::Password, 0);
        runTask(dialog.settled());
        QCOMPARE(dialog.error(), QStringLiteral("Scegli la colonna che contiene la password."));
        dialog.startImport();
        QCOMPARE(dialog.stage(), ImportController::Preview);
        // Putting both columns back must bring back the first mapping and clear the error, with no
        // need to open the file again.
        dialog.chooseColumn(ImportController::Password, 3);
        runTask(dialog.settled());
        dialog.chooseColumn(ImportController::Notes, 4);
        runTask(dialog.settled());
        QCOMPARE(dialog.mapping(), (QList<int> {1, 2, 3, 4, 5}));
        QCOMPARE(dialog.error(), QString());
        QCOMPARE(dialog.toAddCount(), 2);
        importWhole(dialog);
        const QList<Passwords> vault = vaultOf(*m_device);
        QCOMPARE(vault.size(), 2);
        // vaultOf() sorts by provider, so "Altro sito" is first wherever it stands in the file.
        QCOMPARE(vault[0].provider, QStringLiteral("Altro sito"));
        QCOMPARE(vault[0].password, QStringLiteral("pw7"));
        QCOMPARE(vault[0].notes, QStringLiteral("a, b"));
        QCOMPARE(vault[0].category, QStringLiteral("Banca"));
        QCOMPARE(vault[1].username, QStringLiteral("lia"));
        QCOMPARE(vault[1].category, QStringLiteral("Lavoro"));
    }

    // The preview names the columns with values that will not be kept, and never shows an
    // imported one-time-code secret (Dashlane's router has it as the first line of its notes).
    void thePreviewWarnsOfDroppedColumnsAndHidesSecrets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("warning");
        // An empty warning means that no column with values is left out.
        QTest::newRow("LastPass") << "lastpass.csv" << QString();
        QTest::newRow("KeePassXC") << "keepassxc.csv"
                                   << "La colonna “Icon” del file non verrà importata.";
        QTest::newRow("Dashlane") << "dashlane.csv" << QString();
        QTest::newRow("Chrome") << "chrome.csv" << QString();
    }

    void thePreviewWarnsOfDroppedColumnsAndHidesSecrets()
    {
        QFETCH(QString, file);
        QFETCH(QString, warning);
        ImportController dialog(m_device->services());
        open(dialog, fixturePath(file));
        QCOMPARE(dialog.droppedColumnsWarning(), warning);
        // The whole notes text is searched, not just its first line, for the secret itself and for
        // the start of an otpauth address.
        for (const QVariant &row : dialog.previewRows()) {
            const QString notes = row.toMap().value("notes").toString();
            QVERIFY2(!notes.contains(QStringLiteral("JBSWY3DPEHPK3PXP")) && !notes.contains(QStringLiteral("otpauth")),
                qPrintable(notes));
        }
    }

    // A known header opens in its format even when a row further down is broken.
    void aBrokenRowKeepsTheRecognisedFormat()
    {
        const QString path = m_dir.filePath(QStringLiteral("broken.csv"));
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("url,username,password,totp,extra,name,grouping,fav\nhttps://a.example,anna,pw,,,A,,0\n"
                     "https://b.example,\"bruno,pw\n");
        // Closing writes out what is still buffered; the dialog opens the file on its own and
        // would otherwise find it incomplete.
        broken.close();
        ImportController dialog(m_device->services());
        open(dialog, path);
        QCOMPARE(dialog.formatLabels().value(dialog.formatIndex()), QStringLiteral("LastPass"));
        QVERIFY(!dialog.generic());
        QVERIFY2(dialog.error().contains(QStringLiteral("Riga 3")), qPrintable(dialog.error()));
    }

    void aFileOfAnotherFormatIsRefusedWhole()
    {
        ImportController dialog(m_device->services());
        open(dialog, fixturePath(QStringLiteral("chrome.csv")), QStringLiteral("firefox"));
        QVERIFY2(dialog.error().startsWith(QStringLiteral("Riga 1: ")), qPrintable(dialog.error()));
        QCOMPARE(dialog.toAddCount(), 0);
        dialog.startImport();
        QCOMPARE(dialog.stage(), ImportController::Preview);
        QVERIFY(vaultOf(*m_device).isEmpty());

        // Choosing the right format reads it.
        dialog.chooseFormat(int(import_format::all().indexOf(ImportFormat::ChromeEdge)));
        runTask(dialog.settled());
        QCOMPARE(dialog.error(), QString());
        QCOMPARE(dialog.toAddCount(), 2);
    }

    void aLockClosesTheDialogsWithWhatTheyHold()
    {
        ImportController dialog(m_device->services());
        open(dialog, fixturePath(QStringLiteral("keepassxc.csv")));
        QCOMPARE(dialog.previewRows().size(), 3);
        ExportController exporter(m_device->services());
        exporter.openBackupExport();
        // Nothing is waited for after the lock: both controllers must have closed, and the preview
        // rows must be gone, by the time softLock() returns.
        m_device->masterPassword.softLock();
        QVERIFY(!dialog.opened());
        QVERIFY(dialog.previewRows().isEmpty());
        QCOMPARE(exporter.kind(), ExportController::None);
    }

    // Both rows stop after the first batch, so they share the figures 200 and 450 and differ in
    // how the run ends and in what the user is told.
    void aRunStoppedPartWayIsCompletedByTheNext_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::newRow("the network fails") << false << "Importazione interrotta"
                                           << "Voci importate: 200 di 450.";
        QTest::newRow("the user cancels") << true << "Importazione annullata"
                                          << "Voci importate prima dell'annullamento: 200 di 450.";
    }

    void aRunStoppedPartWayIsCompletedByTheNext()
    {
        QFETCH(bool, cancel);
        // With batches of 200, 450 rows make 200, 200 and 50. Stopping after the first leaves 250
        // for the next run, which again takes more than one batch.
        const QString path = writeChromeFile(450);
        ImportController dialog(m_device->services());
        open(dialog, path);
        QCOMPARE(dialog.toAddCount(), 450);

        // After the first batch of 200, the next one is cut on the network or cancelled;
        // the dialog cannot be closed meanwhile.
        bool closeRefused = false;
        // Acts at the one moment when the first batch is stored and the run is still going. The
        // cancelling() check keeps a change signalled after cancel() from calling it again.
        connect(&dialog, &ImportController::changed, this, [&] {
            if (dialog.stage() != ImportController::Running || dialog.stored() != 200 || dialog.cancelling())
                return;
            if (cancel) {
                dialog.cancel();
            } else {
                // From here until restore() the proxy turns down the requests that store entries.
                // Those already stored stay on the server.
                m_proxy->refuse("POST /rest/v1/passwords");
                // Closing during a run must have no effect, so opened() is still expected to be
                // true right after it.
                dialog.close();
                closeRefused = dialog.opened();
            }
        });
        dialog.startImport();
        runTask(dialog.settled());
        // The second run below stores 250 entries and can pass 200 on the way, where the handler
        // would stop it again.
        disconnect(&dialog, nullptr, this, nullptr);
        // closeRefused is set in the network case alone, so it must be true there and still false
        // after a cancellation.
        QCOMPARE(closeRefused, !cancel);
        QCOMPARE(dialog.stage(), ImportController::Finished);
        QVERIFY(!dialog.resultComplete());
        QTEST(dialog.resultTitle(), "title");
        QFETCH(QString, detail);
        // Only the start is compared, so the dialog may add more text after the figures.
        QVERIFY2(dialog.resultDetail().startsWith(detail), qPrintable(dialog.resultDetail()));
        // The proxy still refuses the POST here in the network case, but reading the vault is a
        // different request and gets through.
        QCOMPARE(vaultOf(*m_device).size(), 200);

        // The same file again stores only what is missing.
        m_proxy->restore();
        // The dialog is in Finished after the stopped run and can be closed now. Opening the file
        // again compares it with the vault: 200 duplicates and 250 to add make the 450 rows.
        dialog.close();
        open(dialog, path);
        QCOMPARE(dialog.duplicateCount(), 200);
        QCOMPARE(dialog.toAddCount(), 250);
        importWhole(dialog);
        QCOMPARE(vaultOf(*m_device), sortedPlain(entriesOf(path)));
    }

    void backupRoundTripsIntoAnotherAccount()
    {
        ImportController first(m_device->services());
        open(first, fixturePath(QStringLiteral("protonpass.csv")));
        importWhole(first);
        const QList<Passwords> original = vaultOf(*m_device);

        ExportController exporter(m_device->services());
        // Set before the write that uses it. The dialog that reads the backup further down is
        // handed the file and the password, not this count.
        exporter.setBackupIterations(10000);
        exporter.openBackupExport();
        QCOMPARE(exporter.kind(), ExportController::Backup);
        const QString path = m_dir.filePath(QStringLiteral("vault.vbackup"));
        const QUrl url = QUrl::fromLocalFile(path);

        // Too short or typed differently: nothing is written.
        exporter.writeBackup(url, QStringLiteral("corta"), QStringLiteral("corta"));
        QCOMPARE(exporter.passwordError(), QStringLiteral("Almeno 8 caratteri."));
        exporter.writeBackup(url, backupPassword, backupPassword + u'!');
        QCOMPARE(exporter.passwordError(), QString());
        QCOMPARE(exporter.confirmationError(), QStringLiteral("Le due password non coincidono."));
        // Both refusals come before any work starts, so there is nothing to wait for.
        QVERIFY(!exporter.busy());
        QVERIFY(!QFile::exists(path));

        exporter.writeBackup(url, backupPassword, backupPassword);
        QVERIFY(exporter.busy());
        runTask(exporter.settled());
        QCOMPARE(exporter.error(), QString());
        QCOMPARE(exporter.kind(), ExportController::None);
        // The notice gives the number of entries and the file's name without its folder.
        QCOMPARE(m_device->notices.lastText(), QStringLiteral("Voci esportate: 3, in vault.vbackup."));
        // Read and write for the owner, nothing for the group or others.
        QCOMPARE(QFile::permissions(path) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);

        // Another account: a wrong password imports nothing, the right one everything.
        SignedInDevice other;
        // The same master password lets vaultOf() read this account too, with the salt of its own
        // device.
        other.registerAndUnlock(master);
        ImportController dialog(other.services());
        open(dialog, path);
        QCOMPARE(dialog.stage(), ImportController::BackupPassword);
        QVERIFY(dialog.backup());
        // A wrong password keeps the dialog at the password stage, where startImport() must do
        // nothing. The right one is then accepted without opening the file again.
        dialog.openBackup(QStringLiteral("password sbagliata"));
        runTask(dialog.settled());
        QCOMPARE(dialog.stage(), ImportController::BackupPassword);
        QCOMPARE(dialog.backupPasswordError(), QStringLiteral("Password del backup errata."));
        dialog.startImport();
        QVERIFY(vaultOf(other).isEmpty());

        dialog.openBackup(backupPassword);
        runTask(dialog.settled());
        QCOMPARE(dialog.toAddCount(), 3);
        importWhole(dialog);
        // Each entry also keeps the times it had in the first account, as its original ones.
        QList<Passwords> restored = vaultOf(other);
        // The entries read from the first account do not have these two times filled in, so they
        // are checked and then cleared; otherwise the comparison with the original would fail.
        for (Passwords &entry : restored) {
            QVERIFY(!entry.extras.created.isEmpty() && !entry.extras.modified.isEmpty());
            entry.extras.created.clear();
            entry.extras.modified.clear();
        }
        QCOMPARE(restored, original);
    }

    void aCommandLineImportWaitsForTheOpenVault()
    {
        SignedInDevice locked;
        // The account is registered, but no master password is set yet, so the vault is still
        // locked when the command arrives.
        locked.account.register_();
        locked.navigator.replaceAll(QStringLiteral("SettingsPage"), {}, Navigator::Instant);
        DataCommandInbox inbox(locked.services());
        const QStringList arguments {"velandra", "--import", "chrome.csv", "--format", "chrome"};
        // The second argument is the folder the command was given in: the relative "chrome.csv" is
        // resolved against it, as the sheet's path shows later.
        inbox.receive(arguments, QStringLiteral(VELANDRA_IMPORT_FIXTURES));
        // While the vault is locked no sheet is added over the settings page; a notice tells the
        // user what is waiting.
        QCOMPARE(locked.navigator.depth(), 1);
        QCOMPARE(locked.notices.lastText(),
            QStringLiteral("Sblocca il vault: poi Velandra ti chiederà di confermare l'importazione di chrome.csv."));

        // Unlocked, the sheet asks before anything is read.
        runTask(locked.salt.reload());
        // Setting the master password is what brings up the sheet. The inbox is not called again,
        // so it has to notice the unlocking itself.
        runTask(locked.masterPassword.setMasterPassword(master));
        QCOMPARE(locked.navigator.pages(), (QStringList {"SettingsPage", "DataCommandSheet"}));
        const Navigator::Route &route = locked.navigator.routes().last();
        QVERIFY(route.dialog);
        QCOMPARE(route.properties.value("kind").toString(), QStringLiteral("import"));
        QCOMPARE(route.properties.value("path").toString(), fixturePath(QStringLiteral("chrome.csv")));
        QCOMPARE(route.properties.value("format").toString(), QStringLiteral("chrome"));
        // Once shown, the command has left the queue, yet the vault is still empty because the
        // sheet only asks.
        QVERIFY(inbox.pending().isEmpty());
        QVERIFY(vaultOf(locked).isEmpty());

        // With the vault open an export is asked for once the sheet before it has gone; a
        // .csv file is the plain one.
        QVERIFY(locked.navigator.pop());
        // The path is absolute, so no folder is needed to resolve it.
        inbox.receive({"velandra", "--export", "/tmp/vault.csv"}, QString());
        QCOMPARE(locked.navigator.routes().last().properties.value("kind").toString(), QStringLiteral("csv"));
    }

    // Commands wait their turn: one sheet at a time, each naming its own file, none over an
    // import or export already open or inside the compact popup.
    void commandLineCommandsQueueOneAtATime()
    {
        Navigator &navigator = m_device->navigator;
        navigator.replaceAll(QStringLiteral("SettingsPage"), {}, Navigator::Instant);
        DataCommandInbox inbox(m_device->services());
        // Gives an empty string when no dialog is shown, so comparing with a file name also checks
        // that a sheet is there.
        const auto shownFile = [&] {
            return navigator.dialogShown() ? navigator.routes().last().properties.value("path").toString() : QString();
        };
        const QString fixtures = QStringLiteral(VELANDRA_IMPORT_FIXTURES);
        inbox.receive({"velandra", "--import", "chrome.csv"}, fixtures);
        inbox.receive({"velandra", "--import", "firefox.csv"}, fixtures);
        // The same command as the one already waiting is not queued twice. The chrome.csv sheet is
        // on screen and no longer counts, so one command is pending, not two.
        inbox.receive({"velandra", "--import", "firefox.csv"}, fixtures);
        QCOMPARE(shownFile(), fixturePath(QStringLiteral("chrome.csv")));
        QCOMPARE(inbox.pending().size(), 1);
        QCOMPARE(m_device->notices.lastText(),
            QStringLiteral("Appena chiusa la finestra aperta, Velandra ti chiederà di confermare l'importazione di "
                           "firefox.csv."));
        // Removing a sheet is enough for the next one to appear, with no further call to the
        // inbox.
        QVERIFY(navigator.pop());
        QCOMPARE(shownFile(), fixturePath(QStringLiteral("firefox.csv")));
        QVERIFY(navigator.pop());
        QVERIFY(!navigator.dialogShown());

        // An import opened from the settings keeps the next command waiting until it closes.
        ImportController open(m_device->services());
        // The local variable hides the method of the same name, hence this->.
        this->open(open, fixturePath(QStringLiteral("bitwarden.csv")));
        QVERIFY(open.opened());
        inbox.receive({"velandra", "--export", "/tmp/vault.vbackup"}, QString());
        QVERIFY(!navigator.dialogShown());
        // This import is not a page of the navigator, so the inbox has to react to the controller
        // closing as well as to a sheet being removed.
        open.close();
        QCOMPARE(shownFile(), QStringLiteral("/tmp/vault.vbackup"));
        QVERIFY(navigator.pop());

        // Unlocked in the compact popup, the sheet waits for the main window.
        m_device->tray.setCompactShowing(true);
        // The vault is open and no dialog is shown, so the compact popup alone holds the command
        // back until it is gone.
        inbox.receive({"velandra", "--export", "/tmp/vault.csv"}, QString());
        QVERIFY(!navigator.dialogShown());
        m_device->tray.setCompactShowing(false);
        QCOMPARE(shownFile(), QStringLiteral("/tmp/vault.csv"));
    }

    void plainCsvNeedsTheWordAndReadsBack()
    {
        ImportController first(m_device->services());
        open(first, fixturePath(QStringLiteral("bitwarden.csv")));
        importWhole(first);

        ExportController exporter(m_device->services());
        exporter.openCsvExport();
        QCOMPARE(exporter.kind(), ExportController::Csv);
        const QString path = m_dir.filePath(QStringLiteral("vault.csv"));
        // The word must match exactly: nothing typed, lower case and a trailing space are each
        // refused. writeCsv() is called all the same, so the refusal has to come from the
        // controller and not from a disabled button.
        for (const QString &word : {QStringLiteral(""), QStringLiteral("esporta"), QStringLiteral("ESPORTA ")}) {
            exporter.setTypedWord(word);
            QVERIFY(!exporter.csvConfirmed());
            exporter.writeCsv(QUrl::fromLocalFile(path));
            QVERIFY(!exporter.busy());
        }
        QVERIFY(!QFile::exists(path));

        exporter.setTypedWord(QStringLiteral("ESPORTA"));
        QVERIFY(exporter.csvConfirmed());
        exporter.writeCsv(QUrl::fromLocalFile(path));
        runTask(exporter.settled());
        QCOMPARE(exporter.error(), QString());
        // Read and write for the owner, nothing for the group or others.
        QCOMPARE(QFile::permissions(path) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // No format is given, so the exported file has to be recognised as Velandra's own from its
        // content.
        const ImportedFile exported = import_file::read(file.readAll());
        QCOMPARE(exported.format, ImportFormat::VelandraCsv);
        // The plain file keeps the five fields, the addresses and the one-time code.
        QList<Passwords> vault = vaultOf(*m_device);
        // The extras are rebuilt from an empty value with just the two kept fields, so whatever
        // else the vault holds there does not count as a difference. The sort does not look at
        // extras, so the order from vaultOf() still holds.
        for (Passwords &entry : vault) {
            EntryExtras kept;
            kept.urls = entry.extras.urls;
            kept.totp = entry.extras.totp;
            entry.extras = kept;
        }
        QCOMPARE(sortedPlain(exported.entries), vault);
    }
};

// Pages and sheets are checked as routes of the navigator and no window is created, so running
// without a GUI is enough.
QTEST_GUILESS_MAIN(TestDataTransfer)
#include "tst_data_transfer.moc"

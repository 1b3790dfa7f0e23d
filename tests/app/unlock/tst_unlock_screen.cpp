#include "../support/fake_biometric_service.h"
#include "../support/range_server.h"
#include "../support/server_account.h"
#include "app/shell/notices.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/unlock/master_password_check.h"
#include "app/unlock/master_password_gate_controller.h"
#include "app/unlock/vault_probe.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/master_password_verifier.h"
#include "platform/secure_storage_service.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Nine characters with a capital, small letters, a digit and a symbol: it meets the creation rule,
// so the same value serves for an empty vault and as the key of stored entries.
const QString kMaster = QStringLiteral("Abcdef1!x");

// One signed-in account with the device state the unlock screen works with: the real
// keyring behind the master-password notifier, a biometric prompt that answers as told.
struct UnlockFixture
{
    ServerAccount account;
    BreachCheckCache breaches {nullptr};
    TrayWindowNotifier tray {nullptr};
    FakeBiometricService biometric;
    Notices notices {nullptr};
    std::unique_ptr<SecureStorageService> keyring = createStorageService();
    std::unique_ptr<MasterPasswordNotifier> notifier;

    UnlockFixture()
    {
        // Registration comes before the notifier, because the notifier's storage asks for the user
        // id to form its key.
        account.register_();
        notifier = std::make_unique<MasterPasswordNotifier>(breaches,
            std::make_unique<MasterPasswordStorage>(createStorageService(), [this] { return account.userId(); }),
            [this] { return account.supa.hasLegacyRecords(); });
        // Loading may already be over here. Waiting without this check would then sit out the 10 s
        // for a signal that has gone by.
        if (!notifier->isLoaded())
            QSignalSpy(notifier.get(), &MasterPasswordNotifier::changed).wait(10000);
    }

    AppServices services()
    {
        AppServices services;
        services.backend = &account.client;
        services.masterPassword = notifier.get();
        services.trayWindow = &tray;
        services.biometric = &biometric;
        services.notices = &notices;
        return services;
    }
    std::optional<QString> verify(const QString &password)
    {
        return runTask(verifyAndSaveMasterPassword(password, *notifier, account.salt(), account.supa));
    }
    void addEntry()
    {
        runTask(account.supa.insertPassword(Passwords {std::nullopt, QStringLiteral("anna"), QStringLiteral("Posta"),
                                                QStringLiteral("s3cret!"), {}, {}, std::nullopt},
            kMaster, account.salt()));
    }
    std::optional<QString> storedCopy()
    {
        return runTask(keyring->read(QStringLiteral("MASTER_PASSWORD_") + account.userId()));
    }
};

// Returns a screen whose look at the vault has already answered, so its mode can be checked
// straight away. A test that needs the state before the answer has to build the controller itself.
std::unique_ptr<MasterPasswordGateController> openScreen(UnlockFixture &fixture)
{
    auto screen = std::make_unique<MasterPasswordGateController>(fixture.services());
    screen->setSalt(fixture.account.salt());
    screen->start();
    runTask(screen->started());
    return screen;
}

} // namespace

class TestUnlockScreen : public QObject
{
    Q_OBJECT

private slots:
    // The key cache is reached through a static call and outlives a fixture; without this, derived
    // keys would carry over into the next test or data row.
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    // An empty vault takes any password that meets the rule, and nothing else.
    void emptyVaultAcceptsOnlyTheRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("three letters") << QStringLiteral("abc") << false;
        QTest::newRow("no symbol") << QStringLiteral("Abcdefg1") << false;
        QTest::newRow("seven characters") << QStringLiteral("Abcd1!x") << false;
        QTest::newRow("eight, all classes") << QStringLiteral("Kq7!vR2x") << true;
        QTest::newRow("eight, all classes, guessed at once") << QStringLiteral("Abcdef1!") << false;
    }
    void emptyVaultAcceptsOnlyTheRule()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        UnlockFixture fixture;
        const std::optional<QString> refused = fixture.verify(password);
        if (accepted) {
            QCOMPARE(refused, std::nullopt);
            QVERIFY(fixture.notifier->unlocked());
            QCOMPARE(fixture.storedCopy(), password);
        } else {
            QCOMPARE(refused, QStringLiteral("Scegli una password che rispetti tutti i requisiti."));
            QVERIFY(!fixture.notifier->unlocked());
            QCOMPARE(fixture.storedCopy(), std::nullopt);
        }
    }

    // With data, the password is checked against a stored field; only the right one
    // unlocks and is stored under the user's key.
    void vaultWithDataChecksThePassword()
    {
        UnlockFixture fixture;
        fixture.addEntry();
        // This password meets the creation rule, so the refusal can come only from the stored
        // field. The wrong attempt goes first because after a successful one the stored copy would
        // hide whether a failure writes something.
        QCOMPARE(fixture.verify(QStringLiteral("Wrong1!pass")), QStringLiteral("Master password errata. Riprova."));
        QVERIFY(!fixture.notifier->unlocked());
        QCOMPARE(fixture.storedCopy(), std::nullopt);

        QCOMPARE(fixture.verify(kMaster), std::nullopt);
        QVERIFY(fixture.notifier->unlocked());
        QCOMPARE(fixture.storedCopy(), kMaster);
    }

    void damagedFieldAndUnreachableServerAreReported()
    {
        UnlockFixture fixture;
        runTask(fixture.account.client.rest().insert(QStringLiteral("passwords"),
            QJsonObject {{QStringLiteral("uid"), fixture.account.userId()},
                {QStringLiteral("provider"), QStringLiteral("v3:x:y:z:w")},
                {QStringLiteral("username"), QStringLiteral("u")}, {QStringLiteral("password"), QStringLiteral("p")}}));
        QCOMPARE(fixture.verify(kMaster),
            QStringLiteral("Il record salvato nel database risulta danneggiato e non può essere verificato."));

        MemorySessionStorage storage;
        BackendClient nowhere(
            BackendEndpoints(QUrl(QStringLiteral("http://127.0.0.1:9"))), fixture.account.server.key, storage);
        SupaBase offline(nowhere);
        const std::optional<QString> refused
            = runTask(verifyAndSaveMasterPassword(kMaster, *fixture.notifier, fixture.account.salt(), offline));
        QVERIFY2(refused
                && refused->startsWith(QStringLiteral(
                    "Impossibile contattare il server. Controlla la connessione e riprova.\n(Exception: ")),
            qPrintable(refused.value_or(QString())));
        QVERIFY(!fixture.notifier->unlocked());
    }

    // The password chosen for an empty vault is the only one that opens it from then on:
    // its check value is stored beside the salt, once, and the screen asks to unlock.
    void emptyVaultRemembersItsPassword()
    {
        UnlockFixture fixture;
        QCOMPARE(fixture.verify(kMaster), std::nullopt);
        const std::optional<QString> verifier = runTask(fixture.account.supa.getVerifier());
        QVERIFY(verifier);
        MasterPasswordVerifier::check(*verifier, kMaster, fixture.account.salt());
        runTask(fixture.notifier->deleteMasterPassword());

        QCOMPARE(fixture.verify(QStringLiteral("Other1!pass")), QStringLiteral("Master password errata. Riprova."));
        QVERIFY(!fixture.notifier->unlocked());
        auto screen = openScreen(fixture);
        QVERIFY(screen->unlockMode());
        QVERIFY(!screen->showIndicators());
        QCOMPARE(fixture.verify(kMaster), std::nullopt);
        QVERIFY(fixture.notifier->unlocked());

        // Stored once, and only beside the salt it was made with.
        const QString other = MasterPasswordVerifier::make(QStringLiteral("Other1!pass"), fixture.account.salt());
        QVERIFY(!runTask(fixture.account.supa.storeVerifier(other, fixture.account.salt())));
        QCOMPARE(runTask(fixture.account.supa.getVerifier()), verifier);
    }

    // An account from before check values gets one at its next right unlock (a wrong one
    // records nothing); after that an emptied vault still refuses another password.
    void accountWithoutVerifierGetsOneAtUnlock()
    {
        UnlockFixture fixture;
        fixture.addEntry();
        QCOMPARE(runTask(fixture.account.supa.getVerifier()), std::nullopt);
        QCOMPARE(fixture.verify(QStringLiteral("Wrong1!pass")), QStringLiteral("Master password errata. Riprova."));
        QCOMPARE(runTask(fixture.account.supa.getVerifier()), std::nullopt);

        QCOMPARE(fixture.verify(kMaster), std::nullopt);
        const std::optional<QString> verifier = runTask(fixture.account.supa.getVerifier());
        QVERIFY(verifier);
        MasterPasswordVerifier::check(*verifier, kMaster, fixture.account.salt());

        const QList<Passwords> rows = runTask(fixture.account.supa.allPasswords());
        runTask(fixture.account.supa.deletePassword(rows.first()));
        runTask(fixture.notifier->deleteMasterPassword());
        QCOMPARE(fixture.verify(QStringLiteral("Other1!pass")), QStringLiteral("Master password errata. Riprova."));
        QCOMPARE(fixture.verify(kMaster), std::nullopt);
    }

    // A check value that is not one of ours (another text under the right keys) is reported
    // as damaged, not taken as a right or a wrong password.
    void foreignVerifierIsDamaged()
    {
        UnlockFixture fixture;
        const QString foreign = EncryptionHelper::encryptData(QStringLiteral("x"), kMaster, fixture.account.salt());
        QVERIFY(runTask(fixture.account.supa.storeVerifier(foreign, fixture.account.salt())));
        QCOMPARE(fixture.verify(kMaster),
            QStringLiteral("Il record salvato nel database risulta danneggiato e non può essere verificato."));
        QVERIFY(!fixture.notifier->unlocked());
    }

    // The probe decides what the screen shows; an empty submit only marks the field.
    // The screen says whose vault it opens, several accounts being saved on one device.
    void probeSetsTheModeAndEmptySubmitOnlyMarksTheField()
    {
        UnlockFixture fixture;
        auto screen = openScreen(fixture);
        QCOMPARE(screen->accountName(), QStringLiteral("Anna"));
        QCOMPARE(screen->accountEmail(), fixture.account.email);
        QCOMPARE(screen->accountInitials(), QStringLiteral("A"));
        QVERIFY(screen->probed());
        QVERIFY(!screen->unlockMode());
        QVERIFY(screen->showIndicators());
        screen->submit();
        QCOMPARE(screen->passwordError(), QStringLiteral("Inserisci una password valida"));
        QVERIFY(!screen->busy());

        fixture.addEntry();
        screen = openScreen(fixture);
        QVERIFY(screen->unlockMode());
        QVERIFY(!screen->showIndicators());
        screen->setPassword(QStringLiteral("Wrong1!pass"));
        screen->submit();
        QVERIFY(screen->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 20000);
        QCOMPARE(screen->errorMessage(), QStringLiteral("Master password errata. Riprova."));
        screen->setPassword(QStringLiteral("Wrong1!pas"));
        QCOMPARE(screen->errorMessage(), QString());
    }

    // A probe asked when the user signed in picks the mode without a request of the
    // screen's own. Its answer may be stale by the time the screen submits (an entry added
    // meanwhile from another device): the submit checks against a field fetched afresh, so
    // a different password is refused instead of becoming a second master password.
    void startupProbeSetsTheModeAndSubmitChecksAfresh()
    {
        UnlockFixture fixture;
        VaultProbe probe(fixture.account.client, nullptr);
        QCOMPARE(runTask(probe.vaultHasData()), std::optional<bool>(false));
        fixture.addEntry();

        MasterPasswordGateController screen(fixture.services());
        screen.setSalt(fixture.account.salt());
        screen.setStartupProbe(&probe);
        screen.start();
        runTask(screen.started());
        QVERIFY(!screen.unlockMode());
        screen.setPassword(QStringLiteral("Altr0-Chiave!9"));
        screen.setConfirmation(QStringLiteral("Altr0-Chiave!9"));
        screen.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.busy(), 20000);
        QCOMPARE(screen.errorMessage(), QStringLiteral("Master password errata. Riprova."));
        QVERIFY(!fixture.notifier->unlocked());
        QCOMPARE(fixture.storedCopy(), std::nullopt);
    }

    // Enter pressed before the look at the vault has answered waits for it: an empty vault
    // still asks for the confirmation instead of saving what the one field holds.
    void submitBeforeTheProbeWaitsForIt()
    {
        UnlockFixture fixture;
        MasterPasswordGateController screen(fixture.services());
        screen.setSalt(fixture.account.salt());
        screen.start();
        // Holds because nothing has run the event loop since `start`; an await placed before this
        // line would defeat the test.
        QVERIFY(!screen.probed());
        screen.setPassword(kMaster);
        screen.submit();
        QVERIFY(!screen.busy());
        // Finishing the probe also carries out the waiting submit: the vault is empty, so
        // `kMaster` is compared with an empty confirmation and the mismatch shows without a second
        // `submit`.
        runTask(screen.started());
        QVERIFY(screen.showIndicators());
        QCOMPARE(screen.confirmationError(), QStringLiteral("Le password non coincidono"));
        QVERIFY(!screen.busy());
        QVERIFY(!fixture.notifier->unlocked());
    }

    // Create mode takes the new master password twice and says under the fields what keeps
    // it from being saved, as the registration does; an edit clears the field's message.
    void createModeAsksTwice_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("confirmationError");

        const QString weak = QStringLiteral("Scegli una password che rispetti tutti i requisiti.");
        const QString differ = QStringLiteral("Le password non coincidono");
        // An empty expected text means no message under that field. Here the first field meets the
        // rule and the two differ in the last character, so the complaint belongs to the
        // confirmation; in the next row both match at seven characters, so it belongs to the
        // password.
        QTest::newRow("typo in the confirmation") << kMaster << "Abcdef1!y"
                                                  << "" << differ;
        QTest::newRow("seven characters") << "Abc1!xy"
                                          << "Abc1!xy" << weak << "";
        QTest::newRow("confirmation left empty") << kMaster << ""
                                                 << "" << differ;
        QTest::newRow("typed twice, meets the rule") << kMaster << kMaster << ""
                                                     << "";
    }
    void createModeAsksTwice()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, passwordError);
        QFETCH(QString, confirmationError);
        UnlockFixture fixture;
        auto screen = openScreen(fixture);
        QVERIFY(screen->showIndicators());
        screen->setPassword(password);
        screen->setConfirmation(confirmation);
        screen->submit();
        QCOMPARE(screen->passwordError(), passwordError);
        QCOMPARE(screen->confirmationError(), confirmationError);
        const bool accepted = passwordError.isEmpty() && confirmationError.isEmpty();
        // Acceptance shows at once as `busy`, while unlocking and storing follow later; a refused
        // submit must not start that work.
        QCOMPARE(screen->busy(), accepted);
        if (accepted) {
            QTRY_VERIFY_WITH_TIMEOUT(fixture.notifier->unlocked(), 20000);
            QCOMPARE(fixture.storedCopy(), kMaster);
            return;
        }
        QVERIFY(!fixture.notifier->unlocked());
        // Editing the confirmation removes its own message and leaves the other: after "Abc1!xy"
        // twice, the rule message stays under the password field.
        screen->setConfirmation(screen->confirmation() + QLatin1Char('z'));
        QCOMPARE(screen->confirmationError(), QString());
        QCOMPARE(screen->passwordError(), passwordError);
    }

    // A new master password known to be breached is refused under its field; when the
    // breach service cannot be reached the password is saved, and the screen says it
    // could not be checked.
    void createModeRefusesABreachedPassword_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("notice");
        QTest::newRow("breached")
            << true << "Questa password compare in una violazione nota di altri servizi: scegline un'altra."
            << QString();
        QTest::newRow("service unreachable")
            << false << QString()
            << "Master password salvata. Non è stato possibile verificare se la password compare in violazioni "
               "note: il servizio di controllo non risponde.";
    }
    void createModeRefusesABreachedPassword()
    {
        QFETCH(bool, reachable);
        RangeServer range({{kMaster, 1}});
        UnlockFixture fixture;
        auto screen = openScreen(fixture);
        // Unless told otherwise, a test's range address is a closed port.
        if (reachable)
            screen->setBreachRangeBase(range.rangeBase());
        screen->setPassword(kMaster);
        screen->setConfirmation(kMaster);
        screen->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 20000);
        QTEST(screen->passwordError(), "passwordError");
        QTEST(fixture.notices.lastText(), "notice");
        QCOMPARE(fixture.notifier->unlocked(), !reachable);
        QCOMPARE(fixture.storedCopy(), reachable ? std::nullopt : std::optional<QString>(kMaster));
    }

    // Biometric unlock opens by itself, except while the application sits in the tray,
    // and then as soon as the full window shows (the compact popup asks by itself); without
    // a stored copy it is not offered.
    void biometricUnlock()
    {
        UnlockFixture fixture;
        fixture.addEntry();
        runTask(fixture.notifier->setBiometricEnabled(true));
        auto screen = openScreen(fixture);
        QVERIFY(!screen->biometricsOffered()); // nothing stored yet

        QCOMPARE(fixture.verify(kMaster), std::nullopt);
        fixture.notifier->softLock();
        fixture.tray.setInTray(true);
        screen = openScreen(fixture);
        QVERIFY(screen->biometricsOffered());
        QVERIFY(fixture.biometric.prompts.isEmpty());

        // Shown as the compact popup, whose own panel asks.
        fixture.tray.setCompactShowing(true);
        fixture.tray.setInTray(false);
        QVERIFY(fixture.biometric.prompts.isEmpty());
        fixture.tray.setCompactShowing(false);
        fixture.tray.setInTray(true);

        fixture.biometric.answer = false;
        fixture.tray.setInTray(false);
        QCOMPARE(fixture.biometric.prompts, QStringList {QStringLiteral("Sblocca il tuo vault Velandra")});
        QTRY_VERIFY(!screen->biometricRunning());
        QVERIFY(!fixture.notifier->unlocked());
        QCOMPARE(screen->errorMessage(), QString());

        fixture.biometric.answer = true;
        screen->unlockWithBiometrics();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.notifier->unlocked(), 10000);
        QCOMPARE(fixture.notifier->masterPassword(), kMaster);
        runTask(fixture.notifier->setBiometricEnabled(false));
    }
};

// The controllers are driven directly without a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestUnlockScreen)
#include "tst_unlock_screen.moc"

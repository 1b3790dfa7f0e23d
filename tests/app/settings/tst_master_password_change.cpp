#include "../support/cuttable_proxy.h"
#include "../support/range_server.h"
#include "../support/server_account.h"
#include "app/auth/new_password_breach_check.h"
#include "app/gate/signed_in_controller.h"
#include "app/settings/change_master_password_controller.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/unlock/key_change_steps.h"
#include "app/unlock/master_password_check.h"
#include "app/unlock/stale_key_sweep.h"
#include "app/vault/decrypted_vault_feed.h"
#include "backend/supabase/key_change_store.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/master_password_verifier.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/encrypt_passwords.h"
#include "platform/secure_storage_service.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kOld = QStringLiteral("Abcdef1!old");
const QString kNew = QStringLiteral("Zyxwvu9?new");

// Thrown from a checkpoint: the change stops there as if the app had been killed (it is
// no std::exception, so nothing of the change's own clean-up catches it).
struct Crash
{
};

// One device of an account: its own client and session, the real keyring behind its
// master-password notifier, and its salt notifier. Devices of one machine share their
// keyring entries; another machine's are apart (its entries carry the machine's name).
struct Device
{
    std::unique_ptr<MemorySessionStorage> sessions = std::make_unique<MemorySessionStorage>();
    BackendClient client;
    SupaBase supa {client};
    BreachCheckCache breaches {nullptr};
    std::unique_ptr<MasterPasswordNotifier> notifier;
    std::unique_ptr<SaltNotifier> salt;

    Device(const BackendServer &server, const QString &email, const QString &password, const QUrl &through = {},
        const QString &machine = {})
        : client(BackendEndpoints(through.isEmpty() ? server.url : through), server.key, *sessions)
    {
        runTask(client.auth().initialize());
        runTask(client.auth().signInWithPassword(email, password));
        notifier = std::make_unique<MasterPasswordNotifier>(breaches,
            std::make_unique<MasterPasswordStorage>(
                createStorageService(), [this, machine] { return client.auth().currentUser()->id + machine; }),
            [this] { return supa.hasLegacyRecords(); });
        if (!notifier->isLoaded())
            QSignalSpy(notifier.get(), &MasterPasswordNotifier::changed).wait(10000);
        salt = std::make_unique<SaltNotifier>(client);
        QTRY_VERIFY_WITH_TIMEOUT(salt->isLoaded(), 10000);
    }

    std::optional<QString> unlock(const QString &password)
    {
        runTask(salt->reload());
        return runTask(verifyAndSaveMasterPassword(password, *notifier, *salt->salt(), supa));
    }
    KeyChangeDevice keyChange(MasterPasswordChange::Checkpoint checkpoint = {})
    {
        return {client, *notifier, *salt, {}, std::move(checkpoint)};
    }
    // Every row decrypted with the password and the salt the row of preferences holds now.
    QList<Passwords> rowsUnder(const QString &password)
    {
        return decryptPasswords(runTask(supa.allPasswords()), password, runTask(supa.getSalt()).value());
    }
};

struct ChangeFixture
{
    ServerAccount account;
    std::unique_ptr<Device> device;

    explicit ChangeFixture(int entries, const QUrl &through = {})
    {
        account.register_();
        device = std::make_unique<Device>(account.server, account.email, account.password, through);
        QCOMPARE(device->unlock(kOld), std::nullopt);
        QList<Passwords> plain;
        for (int i = 0; i < entries; ++i) {
            Passwords entry {std::nullopt, QStringLiteral("user%1").arg(i), QStringLiteral("Sito %1").arg(i),
                QStringLiteral("pw-%1!").arg(i), QStringLiteral("nota %1").arg(i), QStringLiteral("Lavoro"),
                std::nullopt};
            // Every other entry carries its extra document, re-encrypted with the fields.
            if (i % 2 == 0)
                entry.extras.urls = QStringList {QStringLiteral("https://sito%1.example").arg(i)};
            plain.append(entry);
        }
        const QList<Passwords> rows = encryptPasswords(plain, kOld, account.salt());
        for (qsizetype start = 0; start < rows.size(); start += 500)
            runTask(account.supa.insertEncryptedPasswords(rows.mid(start, 500)));
    }

    // The app started again on the same machine.
    std::unique_ptr<Device> anotherDevice(const QUrl &through = {})
    {
        return std::make_unique<Device>(account.server, account.email, account.password, through);
    }
    // Only `right` opens the vault on another machine, which never saw the change, and
    // every row reads under it once that unlock has completed what it can.
    void opensOnlyWith(const QString &right, const QString &wrong, int entries)
    {
        EncryptionHelper::clearKeyCache();
        Device fresh(account.server, account.email, account.password, {}, QStringLiteral("-elsewhere"));
        QCOMPARE(fresh.unlock(wrong), QStringLiteral("Master password errata. Riprova."));
        QVERIFY(!fresh.notifier->unlocked());
        QCOMPARE(fresh.unlock(right), std::nullopt);
        QVERIFY(!runTask(completeInterruptedChange(fresh.keyChange())));
        QCOMPARE(fresh.notifier->masterPassword(), right);
        QCOMPARE(fresh.rowsUnder(right).size(), entries);
        runTask(fresh.notifier->deleteMasterPassword());
    }
    qsizetype stagedLeft()
    {
        return runTask(account.client.rest().select(QStringLiteral("rekey_rows"), QStringLiteral("id"),
                           {{QStringLiteral("uid"), account.userId()}}))
            .size();
    }
    int auditLines()
    {
        const QJsonArray lines
            = runTask(account.client.rest().select(QStringLiteral("log"), QStringLiteral("descrizione"),
                {{QStringLiteral("uid"), account.userId()},
                    {QStringLiteral("descrizione"), QStringLiteral("Cambio master password")}}));
        return int(lines.size());
    }
};

} // namespace

class TestMasterPasswordChange : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    // A whole change from the settings dialog: every row, the check value and the stored
    // copy end under the new password, the old one opens nothing, one audit line.
    void changeWithAThousandEntries()
    {
        ChangeFixture fixture(1000);
        AppServices services;
        services.backend = &fixture.device->client;
        services.masterPassword = fixture.device->notifier.get();
        services.salt = fixture.device->salt.get();
        ChangeMasterPasswordController controller(services);
        QList<int> progress;
        connect(
            &controller, &ChangeMasterPasswordController::changed, this, [&] { progress.append(controller.done()); });
        controller.open();
        QVERIFY(controller.opened());
        controller.setCurrent(kOld);
        controller.setNext(kNew);
        controller.setConfirmation(kNew);
        controller.submit();
        QCOMPARE(controller.stage(), ChangeMasterPasswordController::Running);
        controller.close(); // refused while it runs
        QVERIFY(controller.opened());
        runTask(controller.settled());
        QCOMPARE(controller.message(), QStringLiteral("Master password cambiata."));
        QCOMPARE(controller.stage(), ChangeMasterPasswordController::Finished);
        QVERIFY(progress.contains(1000));

        QCOMPARE(fixture.device->notifier->masterPassword(), kNew);
        QCOMPARE(*fixture.device->salt->salt(), runTask(fixture.account.supa.getSalt()).value());
        const std::optional<QString> stored = runTask(fixture.device->notifier->storage().getMasterPassword());
        QCOMPARE(stored, kNew);
        QCOMPARE(runTask(fixture.device->notifier->storage().getPendingMasterPassword()), std::nullopt);
        QCOMPARE(fixture.stagedLeft(), 0);
        QCOMPARE(fixture.auditLines(), 1);
        const QList<Passwords> rows = fixture.device->rowsUnder(kNew);
        QCOMPARE(rows.size(), 1000);
        QCOMPARE(rows.first().notes.startsWith(QStringLiteral("nota ")), true);
        const auto withAddress = std::count_if(rows.begin(), rows.end(),
            [](const Passwords &row) { return row.extras.urls.value(0).startsWith(QStringLiteral("https://sito")); });
        QCOMPARE(withAddress, 500);
        fixture.opensOnlyWith(kNew, kOld, 1000);
    }

    // The form says under the fields what keeps the change from starting.
    void formRefuses_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("currentError");
        QTest::addColumn<QString>("nextError");
        QTest::addColumn<QString>("confirmationError");
        const QString weak = QStringLiteral("Scegli una password che rispetti tutti i requisiti.");
        QTest::newRow("wrong current") << "Abcdef1!xxx" << kNew << kNew << "Master password errata. Riprova."
                                       << ""
                                       << "";
        QTest::newRow("same as current") << kOld << kOld << kOld << ""
                                         << "La nuova master password deve essere diversa da quella attuale."
                                         << "";
        QTest::newRow("weak") << kOld << "abc"
                              << "abc"
                              << "" << weak << "";
        // Every class and long enough, but among the first guesses an attacker tries.
        QTest::newRow("guessable") << kOld << "Password1!"
                                   << "Password1!"
                                   << ""
                                   << "Questa password è tra le più usate o facili da indovinare: scegline una "
                                      "meno prevedibile."
                                   << "";
        QTest::newRow("typo") << kOld << kNew << "Zyxwvu9?neW"
                              << ""
                              << ""
                              << "Le password non coincidono";
        QTest::newRow("empty current") << "" << kNew << kNew << "Inserisci una password valida"
                                       << ""
                                       << "";
    }
    void formRefuses()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        ChangeFixture fixture(0);
        AppServices services;
        services.backend = &fixture.device->client;
        services.masterPassword = fixture.device->notifier.get();
        services.salt = fixture.device->salt.get();
        ChangeMasterPasswordController controller(services);
        controller.open();
        controller.setCurrent(current);
        controller.setNext(next);
        controller.setConfirmation(confirmation);
        controller.submit();
        QCOMPARE(controller.stage(), ChangeMasterPasswordController::Form);
        QTEST(controller.currentError(), "currentError");
        QTEST(controller.nextError(), "nextError");
        QTEST(controller.confirmationError(), "confirmationError");
    }

    // The new password is looked up in the breach corpus before anything changes: a
    // breached one is refused under its field and the vault stays under the old one; when
    // the service does not answer the change goes on and its outcome says it was unchecked.
    void breachLookupOfTheNewPassword_data()
    {
        QTest::addColumn<int>("breaches"); // -1: the service does not answer
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("nextError");
        QTest::addColumn<bool>("saysUnchecked");
        QTest::newRow("breached") << 3 << int(ChangeMasterPasswordController::Form)
                                  << NewPasswordBreachCheck {NewPasswordBreachCheck::Breached, 3}.refusal() << false;
        QTest::newRow("clean") << 0 << int(ChangeMasterPasswordController::Finished) << "" << false;
        QTest::newRow("no answer") << -1 << int(ChangeMasterPasswordController::Finished) << "" << true;
    }
    void breachLookupOfTheNewPassword()
    {
        QFETCH(int, breaches);
        QFETCH(int, stage);
        ChangeFixture fixture(3);
        RangeServer range(breaches < 0 ? QMap<QString, int> {} : QMap<QString, int> {{kNew, breaches}});
        AppServices services;
        services.backend = &fixture.device->client;
        services.masterPassword = fixture.device->notifier.get();
        services.salt = fixture.device->salt.get();
        ChangeMasterPasswordController controller(services);
        controller.setBreachRangeBase(range.rangeBase());
        controller.open();
        controller.setCurrent(kOld);
        controller.setNext(kNew);
        controller.setConfirmation(kNew);
        controller.submit();
        runTask(controller.settled());
        QCOMPARE(int(controller.stage()), stage);
        QTEST(controller.nextError(), "nextError");
        QTEST(controller.detail().contains(uncheckedBreachNote()), "saysUnchecked");
        QCOMPARE(range.requests().size(), 1);
        QVERIFY(!range.requests().first().target.contains(RangeServer::sha1Hex(kNew).mid(5)));
        const QString underNow = stage == ChangeMasterPasswordController::Form ? kOld : kNew;
        QCOMPARE(fixture.device->notifier->masterPassword(), underNow);
        QCOMPARE(fixture.device->rowsUnder(underNow).size(), 3);
        if (stage == ChangeMasterPasswordController::Form) {
            // The form keeps what was typed, so another new password is all it takes.
            QCOMPARE(controller.current(), kOld);
            QVERIFY(controller.opened());
        }
    }

    // Stopped at each point, as by a crash: a device that never saw the change opens the
    // vault with the old password only until the switch and with the new one only from it
    // on; the device that started it completes it at its next unlock, whatever password
    // that unlock needed.
    void interruptedAtEachPoint_data()
    {
        QTest::addColumn<QByteArray>("point");
        QTest::addColumn<bool>("switched");
        QTest::newRow("recorded") << QByteArray("begun") << false;
        QTest::newRow("between batches") << QByteArray("staged-batch") << false;
        QTest::newRow("before the switch") << QByteArray("before-switch") << false;
        QTest::newRow("right after the switch") << QByteArray("switched") << true;
        QTest::newRow("while moving the copies in") << QByteArray("finished-batch") << true;
    }
    void interruptedAtEachPoint()
    {
        QFETCH(QByteArray, point);
        QFETCH(bool, switched);
        ChangeFixture fixture(600);
        bool crashed = false;
        try {
            runTask(changeMasterPassword(fixture.device->keyChange([&](const char *reached) {
                if (point == reached)
                    throw Crash {};
            }),
                kOld, kNew));
        } catch (const Crash &) {
            crashed = true;
        }
        QVERIFY(crashed);
        fixture.opensOnlyWith(switched ? kNew : kOld, switched ? kOld : kNew, 600);

        // The same device starts again: the password its next unlock needs, then the rest.
        EncryptionHelper::clearKeyCache();
        auto restarted = fixture.anotherDevice();
        QCOMPARE(restarted->unlock(switched ? kNew : kOld), std::nullopt);
        QVERIFY(runTask(completeInterruptedChange(restarted->keyChange())) == !switched);
        QCOMPARE(restarted->notifier->masterPassword(), kNew);
        QCOMPARE(fixture.stagedLeft(), 0);
        QCOMPARE(restarted->rowsUnder(kNew).size(), 600);
        fixture.opensOnlyWith(kNew, kOld, 600);
    }

    // The connection lost in each phase: the change fails with a message, the vault still
    // opens with exactly one of the two passwords, and the next unlock on this machine
    // completes what was recorded (a change never recorded is simply not made).
    void connectionLostInEachPhase_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<QString>("finally");
        QTest::newRow("recording") << QByteArray("PATCH /rest/v1/preferencies") << QByteArray() << false << kOld;
        QTest::newRow("staging the copies") << QByteArray("POST /rest/v1/rekey_rows") << QByteArray() << false << kNew;
        QTest::newRow("switching") << QByteArray("PATCH /rest/v1/preferencies") << QByteArray("before-switch") << false
                                   << kNew;
        QTest::newRow("moving the copies in") << QByteArray("PATCH /rest/v1/passwords") << QByteArray() << true << kNew;
    }
    void connectionLostInEachPhase()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, from);
        QFETCH(bool, switched);
        QFETCH(QString, finally);
        CuttableProxy proxy(BackendServer::fromFixture().url);
        ChangeFixture fixture(300, proxy.url());
        if (from.isEmpty())
            proxy.refuse(request);
        bool failed = false;
        try {
            runTask(changeMasterPassword(fixture.device->keyChange([&](const char *reached) {
                if (from == reached)
                    proxy.refuse(request);
            }),
                kOld, kNew));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        proxy.restore();
        fixture.opensOnlyWith(switched ? kNew : kOld, switched ? kOld : kNew, 300);
        EncryptionHelper::clearKeyCache();
        auto restarted = fixture.anotherDevice();
        QCOMPARE(restarted->unlock(switched ? kNew : kOld), std::nullopt);
        runTask(completeInterruptedChange(restarted->keyChange()));
        QCOMPARE(restarted->notifier->masterPassword(), finally);
        QCOMPARE(restarted->rowsUnder(finally).size(), 300);
        fixture.opensOnlyWith(finally, finally == kNew ? kOld : kNew, 300);
    }

    // A second device adds and edits entries under the old keys while the change runs:
    // both end readable under the new keys.
    void secondDeviceWritesDuringTheChange()
    {
        ChangeFixture fixture(600);
        auto other = fixture.anotherDevice();
        QCOMPARE(other->unlock(kOld), std::nullopt);
        const QByteArray oldSalt = *other->salt->salt();
        int batches = 0;
        runTask(changeMasterPassword(fixture.device->keyChange([&](const char *reached) {
            if (QByteArray(reached) != "staged-batch" || ++batches != 1)
                return;
            runTask(other->supa.insertPassword(Passwords {std::nullopt, QStringLiteral("nuovo"),
                                                   QStringLiteral("Aggiunto"), QStringLiteral("x1!"), {}, {}, {}},
                kOld, oldSalt));
            const QList<Passwords> stored = runTask(other->supa.allPasswords());
            Passwords edited = decryptPasswords({stored.first()}, kOld, oldSalt).first();
            edited.notes = QStringLiteral("modificata durante il cambio");
            runTask(other->supa.updatePassword(stored.first(), edited, kOld, oldSalt));
        }),
            kOld, kNew));
        QVERIFY(batches >= 1);
        const QList<Passwords> rows = fixture.device->rowsUnder(kNew);
        QCOMPARE(rows.size(), 601);
        QVERIFY(std::any_of(rows.begin(), rows.end(), [](const Passwords &p) { return p.provider == "Aggiunto"; }));
        QVERIFY(std::any_of(
            rows.begin(), rows.end(), [](const Passwords &p) { return p.notes == "modificata durante il cambio"; }));
    }

    // The device that changes the password stays open and moves to the new one; another
    // open device locks at the switch, drops its stored copy of the old password and then
    // opens with the new one only.
    void otherDeviceLocksAtTheSwitch()
    {
        ChangeFixture fixture(20);
        Device other(
            fixture.account.server, fixture.account.email, fixture.account.password, {}, QStringLiteral("-other"));
        QCOMPARE(other.unlock(kOld), std::nullopt);
        const auto servicesOf = [](Device &device) {
            AppServices services;
            services.backend = &device.client;
            services.masterPassword = device.notifier.get();
            services.salt = device.salt.get();
            return services;
        };
        SignedInController here(fixture.account.userId(), servicesOf(*fixture.device), nullptr);
        SignedInController there(fixture.account.userId(), servicesOf(other), nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(here.step(), SignedInController::Unlocked, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(there.step(), SignedInController::Unlocked, 20000);

        runTask(changeMasterPassword(fixture.device->keyChange(), kOld, kNew));
        QTRY_COMPARE_WITH_TIMEOUT(there.step(), SignedInController::Locked, 20000);
        QCOMPARE(runTask(other.notifier->storage().getMasterPassword()), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(there.salt(), runTask(fixture.account.supa.getSalt()).value(), 20000);
        QCOMPARE(runTask(verifyAndSaveMasterPassword(kOld, *other.notifier, there.salt(), other.supa)),
            QStringLiteral("Master password errata. Riprova."));
        QCOMPARE(runTask(verifyAndSaveMasterPassword(kNew, *other.notifier, there.salt(), other.supa)), std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(there.step(), SignedInController::Unlocked, 20000);

        QTRY_COMPARE_WITH_TIMEOUT(here.step(), SignedInController::Unlocked, 20000);
        QCOMPARE(fixture.device->notifier->masterPassword(), kNew);
        QCOMPARE(here.salt(), there.salt());
    }

    // The vault locking while the change runs (the idle lock) stays locked when it ends;
    // the stored copy it kept for biometric unlock becomes the new password.
    void lockDuringTheChangeStaysLocked()
    {
        ChangeFixture fixture(300);
        runTask(changeMasterPassword(fixture.device->keyChange([&](const char *reached) {
            if (QByteArray(reached) == "staged-batch")
                fixture.device->notifier->softLock();
        }),
            kOld, kNew));
        QVERIFY(!fixture.device->notifier->unlocked());
        QCOMPARE(runTask(fixture.device->notifier->storage().getMasterPassword()), kNew);
        fixture.opensOnlyWith(kNew, kOld, 300);
    }

    // A write that lands after the last look at the rows, under the keys before the switch,
    // is read with the old keys sealed under the new ones and rewritten at the next unlock.
    void writeUnderTheOldKeysAfterTheSwitchIsRecovered()
    {
        ChangeFixture fixture(5);
        const QByteArray oldSalt = fixture.account.salt();
        runTask(changeMasterPassword(fixture.device->keyChange([&](const char *reached) {
            if (QByteArray(reached) == "switched")
                runTask(fixture.account.supa.insertPassword(
                    Passwords {std::nullopt, QStringLiteral("tardi"), QStringLiteral("In ritardo"),
                        QStringLiteral("x1!"), {}, {}, {}},
                    kOld, oldSalt));
        }),
            kOld, kNew));
        QCOMPARE(fixture.device->rowsUnder(kNew).size(), 6);
    }

    // After the change has finished, a client that had not learnt of it writes under the
    // old keys: the open vault screen waits instead of calling the vault unreadable, the
    // row is re-encrypted and comes back on the stream with the others. A row that neither
    // key opens still makes the vault unreadable, once, without sweeping for ever.
    void writeAfterTheChangeFinishedIsMendedLive()
    {
        ChangeFixture fixture(5);
        const QByteArray oldSalt = fixture.account.salt();
        runTask(changeMasterPassword(fixture.device->keyChange(), kOld, kNew));
        StaleKeySweep sweep(fixture.device->client, *fixture.device->notifier, *fixture.device->salt);
        AppServices services;
        services.backend = &fixture.device->client;
        services.masterPassword = fixture.device->notifier.get();
        services.salt = fixture.device->salt.get();
        services.keySweep = &sweep;
        DecryptedVaultFeed feed(services);
        QTRY_COMPARE_WITH_TIMEOUT(feed.entries().size(), 5, 20000);
        QList<DecryptedVaultFeed::State> seen;
        connect(&feed, &DecryptedVaultFeed::changed, this, [&] { seen.append(feed.state()); });

        runTask(
            fixture.account.supa.insertPassword(Passwords {std::nullopt, QStringLiteral("tardi"),
                                                    QStringLiteral("In ritardo"), QStringLiteral("x1!"), {}, {}, {}},
                kOld, oldSalt));
        QTRY_COMPARE_WITH_TIMEOUT(feed.entries().size(), 6, 20000);
        QCOMPARE(feed.state(), DecryptedVaultFeed::Ready);
        QVERIFY(!seen.contains(DecryptedVaultFeed::Unreadable));
        QCOMPARE(fixture.device->rowsUnder(kNew).size(), 6);

        runTask(fixture.account.supa.insertPassword(Passwords {std::nullopt, QStringLiteral("x"),
                                                        QStringLiteral("Estraneo"), QStringLiteral("x1!"), {}, {}, {}},
            QStringLiteral("Nessuna-Delle-Due-1!"), oldSalt));
        QTRY_COMPARE_WITH_TIMEOUT(feed.state(), DecryptedVaultFeed::Unreadable, 20000);
        QVERIFY(feed.wrongPassword());
        runTask(sweep.settled());
        QCOMPARE(feed.state(), DecryptedVaultFeed::Unreadable);
    }

    // An empty vault and an account without a check value change as well; afterwards only
    // the new password opens them.
    void emptyVaultAndAccountWithoutVerifier()
    {
        ChangeFixture empty(0);
        runTask(changeMasterPassword(empty.device->keyChange(), kOld, kNew));
        empty.opensOnlyWith(kNew, kOld, 0);

        ChangeFixture old(3);
        runTask(old.account.client.rest().update(QStringLiteral("preferencies"),
            QJsonObject {{QStringLiteral("verifier"), QJsonValue::Null}},
            {{QStringLiteral("uid"), old.account.userId()}}, false));
        runTask(changeMasterPassword(old.device->keyChange(), kOld, kNew));
        old.opensOnlyWith(kNew, kOld, 3);
        MasterPasswordVerifier::check(runTask(old.account.supa.getVerifier()).value(), kNew, old.account.salt());
    }
};

QTEST_GUILESS_MAIN(TestMasterPasswordChange)
#include "tst_master_password_change.moc"

#include "../support/cuttable_proxy.h"
#include "../support/signed_in_device.h"
#include "app/gate/auth_gate_controller.h"
#include "app/gate/signed_in_controller.h"
#include "core/crypto/encryption_helper.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kMaster = QStringLiteral("Abcdef1!x");

using Device = SignedInDevice;

// The steps a signed-in controller passes through, in order, without repeats.
struct StepTrail
{
    QList<SignedInController::Step> steps;
    // What the loading view said at each step it showed.
    QMap<SignedInController::Step, QString> waitTexts;

    void follow(SignedInController *signedIn)
    {
        steps = {signedIn->step()};
        QObject::connect(signedIn, &SignedInController::changed, signedIn, [this, signedIn] {
            if (steps.constLast() != signedIn->step())
                steps.append(signedIn->step());
            if (signedIn->view() == SignedInController::Loading)
                waitTexts.insert(signedIn->step(), signedIn->waitText());
        });
    }
};

} // namespace

class TestSessionGate : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    void signedOutShowsTheSignInScreens()
    {
        Device device;
        AuthGateController gate(device.services());
        QCOMPARE(gate.phase(), AuthGateController::SignedOut);
        QCOMPARE(gate.signedIn(), nullptr);
    }

    // A confirmed new user: the row is created once, with `first` set; then the unlock
    // screen, and after the master password the theme choice.
    void newUserIsProvisionedThenUnlocks()
    {
        Device device;
        if (!device.account.serverHasLiveRows())
            QSKIP("the server does not stream rows yet: the new row cannot reach the gate");
        device.account.signUpAndConfirm();
        AuthGateController gate(device.services());
        QCOMPARE(gate.phase(), AuthGateController::SignedIn);
        SignedInController *signedIn = gate.signedIn();
        StepTrail trail;
        trail.follow(signedIn);
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Locked, 15000);
        QCOMPARE(signedIn->view(), SignedInController::Unlock);
        QCOMPARE(signedIn->salt(), device.account.salt());
        QCOMPARE(trail.steps.first(), SignedInController::AwaitingPreferences);
        QVERIFY2(
            trail.steps.contains(SignedInController::Provisioning), qPrintable(QString::number(trail.steps.size())));
        const QJsonArray rows = runTask(device.account.client.rest().select(
            QStringLiteral("preferencies"), QStringLiteral("*"), {{QStringLiteral("uid"), device.account.userId()}}));
        QCOMPARE(rows.size(), 1);

        runTask(device.masterPassword.setMasterPassword(kMaster));
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Unlocked, 20000);
        QCOMPARE(signedIn->view(), SignedInController::Vault);
        QVERIFY(signedIn->first());
        QCOMPARE(trail.steps.mid(trail.steps.size() - 3),
            (QList<SignedInController::Step> {
                SignedInController::Locked, SignedInController::WarmingKeys, SignedInController::Unlocked}));

        // The theme chosen, the home greets a new user; any later visit greets them back.
        runTask(device.account.supa.updateFirstTime());
        QTRY_VERIFY_WITH_TIMEOUT(!signedIn->first(), 10000);
        QCOMPARE(signedIn->greeting(), QStringLiteral("Benvenuto"));
        AuthGateController later(device.services());
        QTRY_COMPARE_WITH_TIMEOUT(later.signedIn()->step(), SignedInController::Unlocked, 20000);
        QCOMPARE(later.signedIn()->greeting(), QStringLiteral("Bentornato"));
    }

    // A returning user with a stored master password: loading, then the unlock screen;
    // no provisioning. Locking falls back to the unlock screen.
    void returningUserGoesStraightToUnlock()
    {
        Device device;
        device.account.register_();
        AuthGateController gate(device.services());
        SignedInController *signedIn = gate.signedIn();
        StepTrail trail;
        trail.follow(signedIn);
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Locked, 15000);
        QVERIFY(!trail.steps.contains(SignedInController::Provisioning));
        QVERIFY(!gate.provisioning());
        // The look at the vault asked at sign-in goes to the first unlock screen, once.
        VaultProbe *probe = signedIn->takeStartupProbe();
        QVERIFY(probe);
        QCOMPARE(signedIn->takeStartupProbe(), nullptr);
        QCOMPARE(runTask(probe->vaultHasData()), std::optional<bool>(false));

        runTask(device.masterPassword.setMasterPassword(kMaster));
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Unlocked, 20000);
        QCOMPARE(signedIn->greeting(), QStringLiteral("Bentornato"));
        // The wait for the key says what it waits for.
        QCOMPARE(trail.waitTexts.value(SignedInController::WarmingKeys),
            QStringLiteral("Derivazione della chiave in corso…"));
        device.masterPassword.softLock();
        QCOMPARE(signedIn->step(), SignedInController::Locked);
    }

    // Redraws with the same password, salt and key cache share one background derivation.
    void redrawsShareOneWarmUp()
    {
        Device device;
        device.account.register_();
        AuthGateController gate(device.services());
        SignedInController *signedIn = gate.signedIn();
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Locked, 15000);
        const quint64 before = EncryptionHelper::derivationsStarted();
        runTask(device.masterPassword.setMasterPassword(kMaster));
        for (int redraw = 0; redraw < 5; ++redraw)
            emit device.salt.changed();
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Unlocked, 20000);
        QCOMPARE(EncryptionHelper::derivationsStarted() - before, quint64(1));
    }

    // The network fails the write of a new user's preferences row: the message with the
    // failure on a second line and a retry, which creates the row once the network is back
    // and goes on to the unlock screen.
    void provisioningFailureOffersRetry()
    {
        CuttableProxy proxy(BackendServer::fromFixture().url);
        Device device(proxy.url());
        device.account.signUpAndConfirm();
        proxy.refuse("POST /rest/v1/preferencies");
        AuthGateController gate(device.services());
        SignedInController *signedIn = gate.signedIn();
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::ProvisioningFailed, 15000);
        QVERIFY2(signedIn->message().startsWith(
                     QStringLiteral("Non riusciamo a completare la configurazione del tuo account.\n")),
            qPrintable(signedIn->message()));
        QVERIFY(signedIn->message().size() > 63); // the failure follows on its line
        QVERIFY(signedIn->canRetry());
        QVERIFY(!gate.provisioning());

        proxy.restore();
        signedIn->retry();
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Locked, 15000);
        QCOMPARE(signedIn->salt(), device.account.salt());
    }

    // A preferences row the device cannot use: a salt that is no Base64 leaves the user
    // without a key (row 6), a missing one makes the row unreadable (row 2). Both show their
    // message with a retry, and go on to the unlock screen once the salt is back.
    void unusablePreferencesOfferRetry_data()
    {
        QTest::addColumn<QJsonValue>("badSalt");
        QTest::addColumn<SignedInController::Step>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("salt not Base64") << QJsonValue(QStringLiteral("***")) << SignedInController::SaltMissing
                                         << "Non riusciamo a recuperare la chiave del tuo account.";
        QTest::newRow("salt missing") << QJsonValue(QJsonValue::Null) << SignedInController::PreferencesUnreadable
                                      << "Non riusciamo a leggere le tue preferenze.\n";
    }
    void unusablePreferencesOfferRetry()
    {
        QFETCH(QJsonValue, badSalt);
        QFETCH(SignedInController::Step, step);
        QFETCH(QString, message);
        Device device;
        device.account.register_();
        const QList<EqFilter> mine {{QStringLiteral("uid"), device.account.userId()}};
        const QJsonArray rows = runTask(
            device.account.client.rest().select(QStringLiteral("preferencies"), QStringLiteral("salt"), mine));
        const QJsonValue salt = rows.first().toObject().value(QStringLiteral("salt"));
        auto setSalt = [&](const QJsonValue &value) {
            runTask(device.account.client.rest().update(
                QStringLiteral("preferencies"), {{QStringLiteral("salt"), value}}, mine, false));
        };
        setSalt(badSalt);

        AuthGateController gate(device.services());
        SignedInController *signedIn = gate.signedIn();
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), step, 15000);
        QCOMPARE(signedIn->view(), SignedInController::Message);
        QVERIFY2(signedIn->message().startsWith(message), qPrintable(signedIn->message()));
        QVERIFY(signedIn->canRetry());
        // The unlock screen after the retry may come much later: it looks at the vault afresh.
        QCOMPARE(signedIn->takeStartupProbe(), nullptr);

        setSalt(salt);
        signedIn->retry();
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Locked, 15000);
        QCOMPARE(signedIn->salt(), QByteArray::fromBase64(salt.toString().toLatin1()));
    }

    // Signing in to another account on the same device locks the vault and loads the new
    // user's salt before anything of the new user shows.
    void anotherAccountNeverSeesThePreviousPassword()
    {
        Device device;
        device.account.register_();
        const QByteArray firstSalt = device.account.salt();
        ServerAccount other;
        other.register_();
        const QByteArray otherSalt = other.salt();
        const QString otherId = other.userId();
        runTask(other.client.auth().signOut());

        AuthGateController gate(device.services());
        QTRY_COMPARE_WITH_TIMEOUT(gate.signedIn()->step(), SignedInController::Locked, 15000);
        runTask(device.masterPassword.setMasterPassword(kMaster));
        QTRY_COMPARE_WITH_TIMEOUT(gate.signedIn()->step(), SignedInController::Unlocked, 20000);

        QList<bool> unlockedWhenShown;
        connect(&gate, &AuthGateController::phaseChanged, this,
            [&] { unlockedWhenShown.append(device.masterPassword.unlocked()); });
        runTask(device.account.supa.signInWithEmailPassword(other.email, other.password));
        QCOMPARE(gate.phase(), AuthGateController::SignedIn);
        QCOMPARE(gate.signedIn()->userId(), otherId);
        QCOMPARE(unlockedWhenShown, QList<bool> {false});
        QTRY_COMPARE_WITH_TIMEOUT(gate.signedIn()->step(), SignedInController::Locked, 15000);
        QCOMPARE(gate.signedIn()->salt(), otherSalt);
        QVERIFY(otherSalt != firstSalt);
    }
};

QTEST_GUILESS_MAIN(TestSessionGate)
#include "tst_session_gate.moc"

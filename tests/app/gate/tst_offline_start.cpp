/*
 * Runs the client against the fixture server through a proxy that can be stopped, so the server
 * goes away without being shut down. The first test lives through two runs of the application: an
 * online one that fills the device's folder of copies, then one built on that folder and a kept,
 * expired session while the proxy is down. Changes made there must reach the server after the
 * proxy returns. The second test has no such first run, so there is no copy to open. Controllers
 * of one run meet through the device's services.
 */
#include "../support/cuttable_proxy.h"
#include "../support/signed_in_device.h"
#include "app/gate/auth_gate_controller.h"
#include "app/gate/signed_in_controller.h"
#include "app/shell/offline_banner_controller.h"
#include "app/unlock/master_password_gate_controller.h"
#include "app/vault/offline_sync.h"
#include "app/vault/password_list_model.h"
#include "app/vault/vault_list_controller.h"
#include "backend/offline/local_vault_copy.h"
#include "backend/supabase/master_password_check.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/decrypt_passwords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kMaster = u"Faro-sulla-Scogliera-88"_s;

// The session a device kept, with its access token expired: the next start must refresh it.
std::unique_ptr<MemorySessionStorage> keptSessionOf(ServerAccount &account)
{
    // Works on a copy, so the account keeps its own session. The cast requires an account built
    // with MemorySessionStorage, and each stored value must be a JSON session object.
    auto kept = std::make_unique<MemorySessionStorage>();
    kept->values = static_cast<MemorySessionStorage &>(*account.storage).values;
    for (QString &value : kept->values) {
        QJsonObject session = QJsonDocument::fromJson(value.toUtf8()).object();
        session.insert(u"expires_at"_s, QDateTime::currentSecsSinceEpoch() - 60);
        value = QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact));
    }
    return kept;
}
} // namespace

// Velandra started while its server is away, for a user this device has opened before: the
// session is kept, the unlock screen comes, the master password is checked against the
// device's copy, the vault shows from it under the offline line, and the server's list
// takes its place once the server is back.
class TestOfflineStart : public QObject
{
    Q_OBJECT

private slots:
    // The key cache is static and would otherwise carry keys from one test into the next.
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    void theVaultOpensWithTheServerAwayAndCatchesUpWhenItReturns()
    {
        QTemporaryDir copies;
        CuttableProxy proxy(BackendServer::fromFixture().url);
        auto before
            = std::make_unique<SignedInDevice>(proxy.url(), std::make_unique<MemorySessionStorage>(), copies.path());
        before->account.register_();
        runTask(before->salt.reload());
        const QByteArray salt = *before->salt.salt();
        QCOMPARE(runTask(checkMasterPassword(before->account.supa, kMaster, salt)), std::nullopt);
        for (const QString &provider : {u"Banca"_s, u"Posta"_s}) {
            runTask(before->account.supa.insertPassword(
                Passwords {std::nullopt, u"anna"_s, provider, u"Segreto-%1-7"_s.arg(provider), QString(), u"Lavoro"_s,
                    std::nullopt},
                kMaster, salt));
        }
        {
            // The last run's screens: the gate's preferences and the list, received in full.
            AuthGateController gate(before->services());
            // Both controllers live only in this block, so they are gone before the device they
            // use is reset. The list has to show both entries before the block ends, or the copy
            // on disk could be incomplete.
            QTRY_COMPARE_WITH_TIMEOUT(gate.signedIn()->step(), SignedInController::Locked, 15000);
            runTask(before->masterPassword.setMasterPassword(kMaster));
            VaultListController list(before->services());
            QTRY_COMPARE_WITH_TIMEOUT(list.totalCount(), 2, 15000);
        }
        // Session and identity must be taken before the reset. The first device is then destroyed,
        // so the second run starts from these values and the copies folder.
        std::unique_ptr<MemorySessionStorage> kept = keptSessionOf(before->account);
        const QString userId = before->account.userId();
        const QString email = before->account.email;
        const QString accountPassword = before->account.password;
        before->masterPassword.softLock();
        before.reset();

        proxy.stop();
        SignedInDevice device(proxy.url(), std::move(kept), copies.path());
        // Read without waiting: the user comes from the kept session, although its token is
        // expired and no refresh can succeed.
        QCOMPARE(device.account.client.auth().currentUser()->id, userId);
        AuthGateController gate(device.services());
        QCOMPARE(gate.phase(), AuthGateController::SignedIn);
        SignedInController *signedIn = gate.signedIn();
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Locked, 15000);
        OfflineBannerController banner(device.services(), nullptr);
        QVERIFY(banner.shown());
        QVERIFY2(
            banner.text().startsWith(u"Offline — ultima sincronizzazione oggi alle "_s), qPrintable(banner.text()));

        MasterPasswordGateController unlock(device.services());
        unlock.setSalt(signedIn->salt());
        unlock.start();
        QTRY_VERIFY_WITH_TIMEOUT(unlock.probed(), 10000);
        QVERIFY(unlock.unlockMode());
        // One word differs from the real password, and with the proxy stopped only data on the
        // device can tell them apart.
        unlock.setPassword(u"Faro-sulla-Spiaggia-88"_s);
        unlock.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!unlock.busy(), 20000);
        QCOMPARE(unlock.errorMessage(), u"Master password errata. Riprova."_s);
        unlock.setPassword(kMaster);
        unlock.submit();
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->step(), SignedInController::Unlocked, 20000);

        VaultListController list(device.services());
        QTRY_COMPARE_WITH_TIMEOUT(list.view(), VaultListController::Ready, 15000);
        QCOMPARE(list.totalCount(), 2);

        // Changes made offline show at once, marked, and wait.
        OfflineSync sync(device.account.client, device.masterPassword, device.salt, device.notices);
        SupaBase &supa = device.account.supa;
        const QList<Passwords> stored = decryptPasswords(runTask(supa.allPasswords()), kMaster, salt);
        runTask(supa.insertPassword(Passwords {std::nullopt, u"anna"_s, u"Biblioteca"_s, u"Libri-Antichi-5"_s,
                                        QString(), u"Altro"_s, std::nullopt},
            kMaster, salt));
        Passwords edited = stored.first();
        edited.notes = u"cambiata senza rete"_s;
        runTask(supa.updatePassword(stored.first(), edited, kMaster, salt));
        QTRY_COMPARE_WITH_TIMEOUT(list.totalCount(), 3, 5000);
        int pending = 0;
        // Counts the inserted and the edited row; the third, untouched entry must stay unmarked,
        // hence 2 of 3.
        for (int row = 0; row < list.model()->rowCount(); ++row)
            pending += list.model()->index(row).data(PasswordListModel::PendingRole).toBool() ? 1 : 0;
        QCOMPARE(pending, 2);

        QVERIFY(proxy.start());
        QTRY_VERIFY_WITH_TIMEOUT(!banner.shown(), 20000);
        // The banner may go before the waiting changes are sent; reading the server before the
        // outbox is empty could miss them.
        QTRY_VERIFY_WITH_TIMEOUT(device.account.client.localCopies().existing(userId)->outbox().isEmpty(), 20000);
        // A separate sign-in sees what the server holds rather than the device's copy: 3 entries,
        // so the edit replaced its entry instead of adding another.
        ServerAccount other;
        runTask(other.supa.signInWithEmailPassword(email, accountPassword));
        const QList<Passwords> onServer = decryptPasswords(runTask(other.supa.allPasswords()), kMaster, salt);
        QCOMPARE(onServer.size(), 3);
        QVERIFY(std::any_of(
            onServer.begin(), onServer.end(), [](const Passwords &e) { return e.notes == u"cambiata senza rete"_s; }));
        runTask(other.supa.insertPassword(
            Passwords {std::nullopt, u"anna"_s, u"Palestra"_s, u"Manubri-9"_s, QString(), u"Sport"_s, std::nullopt},
            kMaster, salt));
        // No reload is requested: the entry added by the other session has to arrive in the open
        // list by itself, 3 plus 1 giving 4.
        QTRY_COMPARE_WITH_TIMEOUT(list.totalCount(), 4, 20000);
    }

    // A device that never reached the server for this user has nothing to open: it says so.
    void withoutACopyTheGateSaysSo()
    {
        QTemporaryDir copies;
        CuttableProxy proxy(BackendServer::fromFixture().url);
        // A bare account, not a SignedInDevice, registers through the proxy and is never given the
        // copies folder. Registration needs the server, hence the stop only afterwards.
        ServerAccount registered(std::make_unique<MemorySessionStorage>(), proxy.url());
        registered.register_();
        proxy.stop();
        SignedInDevice device(proxy.url(), keptSessionOf(registered), copies.path());
        AuthGateController gate(device.services());
        SignedInController *signedIn = gate.signedIn();
        QVERIFY(signedIn);
        QTRY_COMPARE_WITH_TIMEOUT(signedIn->view(), SignedInController::Message, 15000);
        QVERIFY2(signedIn->message().contains(u"non è raggiungibile"_s), qPrintable(signedIn->message()));
        QVERIFY2(
            signedIn->message().contains(u"non c'è ancora una copia del vault"_s), qPrintable(signedIn->message()));
        // The message is not a dead end: a retry stays possible for when the server answers again.
        QVERIFY(signedIn->canRetry());
    }
};

QTEST_MAIN(TestOfflineStart)
#include "tst_offline_start.moc"

// Where the time goes between "Salva" on a new master password (empty vault) and the vault
// screen: the steps the application takes, each timed on its own, in the order it takes
// them, then the whole as the screen and the session gate run it. The reference of the
// same run is one key derivation (PBKDF2, 600000 iterations) timed on this thread.
//
// Needs a velandra-server and a keyring: run it through bench/app/create-master-password.sh.
#include "../../tests/app/support/server_account.h"
#include "app/shell/app_services.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/secure_session_storage.h"
#include "app/state/tray_window_notifier.h"
#include "app/unlock/key_warm_up.h"
#include "app/unlock/master_password_gate_controller.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/pbkdf2.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>
#include <memory>

namespace {

const QString kMaster = QStringLiteral("Abcdef1!bench");

struct Account
{
    ServerAccount server;
    BreachCheckCache breaches {nullptr};
    std::unique_ptr<MasterPasswordNotifier> notifier;

    Account()
    {
        server.register_();
        notifier = std::make_unique<MasterPasswordNotifier>(breaches,
            std::make_unique<MasterPasswordStorage>(createStorageService(), currentUserIdOf(server.client.auth())),
            [this] { return server.supa.hasLegacyRecords(); });
        while (!notifier->isLoaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EncryptionHelper::clearKeyCache();
    }
};

template<typename F> double timedMs(F &&step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    for (int run = 0; run < runs; ++run) {
        // The steps one by one, as verifyAndSaveMasterPassword and the session gate take them.
        Account steps;
        const QByteArray salt = steps.server.salt();
        std::optional<QString> field;
        bool legacy = false;
        const double probe = timedMs([&] { field = runTask(steps.server.supa.anyEncryptedField()); });
        const double save = timedMs([&] { runTask(steps.notifier->setMasterPassword(kMaster)); });
        const double legacyCheck = timedMs([&] { legacy = runTask(steps.server.supa.hasLegacyRecords()); });
        const double warm
            = timedMs([&] { EncryptionHelper::warmUpForFormats(kMaster, salt, legacy).waitForFinished(); });

        // The whole, through the screen's controller and the gate's shared warm-up.
        Account whole;
        const QByteArray wholeSalt = whole.server.salt();
        AppServices services;
        services.backend = &whole.server.client;
        services.masterPassword = whole.notifier.get();
        MasterPasswordGateController gate(services);
        gate.setSalt(wholeSalt);
        gate.start();
        runTask(gate.started());
        gate.setPassword(kMaster);
        gate.setConfirmation(kMaster);
        QElapsedTimer clock;
        clock.start();
        gate.submit();
        waitFor([&] { return whole.notifier->unlocked(); });
        const double unlocked = clock.nsecsElapsed() / 1e6;
        const std::shared_ptr<KeyWarmUp> warmUp = warmUpFor(*whole.notifier, wholeSalt);
        waitFor([&] { return warmUp->settled(); });
        const double vault = clock.nsecsElapsed() / 1e6;

        const double derivation = timedMs([&] { pbkdf2Sha256Sync(kMaster, salt, 600000); });
        std::printf("run %d: probe %.1f ms, keyring save %.1f ms, legacy check %.1f ms (%s), key warm-up %.1f ms | "
                    "whole: Salva to unlocked %.1f ms, to vault %.1f ms | reference derivation %.1f ms\n",
            run + 1, probe, save, legacyCheck, legacy ? "legacy" : "none", warm, unlocked, vault, derivation);
        std::fflush(stdout);
        EncryptionHelper::clearKeyCache();
    }
    return 0;
}

// How long the window goes without a new frame while "Sblocca" checks a master password.
// The check derives keys with PBKDF2 (600000 iterations); done on the UI thread it would
// freeze the window for the whole derivation. The reference of the same run is that
// derivation timed on this thread; the figure is the longest frame gap against it.
//
// Needs a velandra-server and a keyring: run it through bench/app/unlock-frames.sh.
#include "../../tests/app/support/server_account.h"
#include "app/shell/app_root.h"
#include "app/shell/app_services.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/secure_session_storage.h"
#include "app/state/tray_window_notifier.h"
#include "app/ui/theme_palette.h"
#include "app/unlock/master_password_gate_controller.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/pbkdf2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AppRoot::loadFonts();
    ServerAccount account;
    account.register_();
    BackendClient &client = account.client;
    SupaBase &supa = account.supa;
    const QByteArray salt = account.salt();
    const QString master = QStringLiteral("Abcdef1!bench");
    runTask(supa.insertPassword(Passwords {std::nullopt, QStringLiteral("u"), QStringLiteral("Posta"),
                                    QStringLiteral("p"), {}, {}, std::nullopt},
        master, salt));
    EncryptionHelper::clearKeyCache();

    ThemePalette palette(nullptr);
    Navigator navigator(nullptr);
    Notices notices(nullptr);
    BreachCheckCache breaches(nullptr);
    TrayWindowNotifier tray(nullptr);
    MasterPasswordNotifier notifier(breaches,
        std::make_unique<MasterPasswordStorage>(createStorageService(), currentUserIdOf(client.auth())),
        [&supa] { return supa.hasLegacyRecords(); });
    AppServices services;
    services.backend = &client;
    services.masterPassword = &notifier;
    services.trayWindow = &tray;
    services.breaches = &breaches;
    services.palette = &palette;
    services.navigator = &navigator;
    services.notices = &notices;
    AppServices::publish(services);

    QQmlApplicationEngine engine;
    AppRoot::prepareEngine(engine);
    engine.loadData(QByteArrayLiteral("import QtQuick\nimport Velandra\n"
                                      "Window { width: 1280; height: 800; visible: true\n"
                                      "  MasterPasswordGate { anchors.fill: parent } }"));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    auto *gate = window ? window->findChild<MasterPasswordGateController *>() : nullptr;
    if (!gate)
        return 1;
    gate->setSalt(salt);
    gate->start();
    runTask(gate->started());

    // Frames keep coming while busy: the progress ring in the button spins.
    QList<qint64> gaps;
    QElapsedTimer sinceFrame;
    bool measuring = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (measuring && sinceFrame.isValid())
            gaps.append(sinceFrame.nsecsElapsed());
        sinceFrame.restart();
    });
    // The event loop's own delay: a 5 ms timer that fires late means the UI thread was
    // busy (or not scheduled) for that long.
    qint64 worstLateNs = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        if (measuring && sinceTick.isValid())
            worstLateNs = std::max(worstLateNs, sinceTick.nsecsElapsed() - 5'000'000);
        sinceTick.restart();
    });
    tick.start();

    // Reference: one second of frames asked for back to back with nothing else running,
    // what drawing this screen costs on this machine.
    QTimer redraw;
    QObject::connect(&redraw, &QTimer::timeout, window, &QQuickWindow::update);
    redraw.start(0);
    measuring = true;
    sinceFrame.restart();
    sinceTick.restart();
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    measuring = false;
    redraw.stop();
    std::sort(gaps.begin(), gaps.end());
    const double idleMaxGapMs = gaps.isEmpty() ? 0 : gaps.constLast() / 1e6;
    const double idleMedianGapMs = gaps.isEmpty() ? 0 : gaps.at(gaps.size() / 2) / 1e6;
    const double idleLateMs = worstLateNs / 1e6;
    gaps.clear();
    worstLateNs = 0;
    redraw.start(0);
    gate->setPassword(master);
    QElapsedTimer unlock;
    unlock.start();
    measuring = true;
    sinceFrame.restart();
    sinceTick.restart();
    gate->submit();
    QEventLoop untilUnlocked;
    QObject::connect(&notifier, &MasterPasswordNotifier::changed, &untilUnlocked, [&] {
        if (notifier.unlocked())
            untilUnlocked.quit();
    });
    untilUnlocked.exec();
    measuring = false;
    redraw.stop();
    const double unlockMs = unlock.nsecsElapsed() / 1e6;

    QElapsedTimer derivation;
    derivation.start();
    pbkdf2Sha256Sync(master, salt, 600000);
    const double derivationMs = derivation.nsecsElapsed() / 1e6;

    std::sort(gaps.begin(), gaps.end());
    const double maxGapMs = gaps.isEmpty() ? unlockMs : gaps.constLast() / 1e6;
    const double medianGapMs = gaps.isEmpty() ? unlockMs : gaps.at(gaps.size() / 2) / 1e6;
    std::printf("unlock (Sblocca to unlocked): %.1f ms, %lld frames\n", unlockMs, static_cast<long long>(gaps.size()));
    std::printf("frame gap while busy: median %.1f ms, longest %.1f ms\n", medianGapMs, maxGapMs);
    std::printf("event loop: a 5 ms timer fired at most %.1f ms late\n", worstLateNs / 1e6);
    std::printf("reference, drawing with nothing else running: median frame %.1f ms, longest %.1f ms, timer at most "
                "%.1f ms late\n",
        idleMedianGapMs, idleMaxGapMs, idleLateMs);
    std::printf("longest gap while unlocking / longest gap drawing alone: %.2f\n", maxGapMs / idleMaxGapMs);
    std::printf("reference, the same derivation on the UI thread: %.1f ms\n", derivationMs);
    std::printf("longest gap / derivation: %.3f\n", maxGapMs / derivationMs);
    return 0;
}

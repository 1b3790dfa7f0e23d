// Start-up to a usable vault with 1,000 entries while the backend does not answer, against
// the same start online, in one run: restore the kept session (its access token expired,
// so the start tries to refresh it), read the salt, check the master password (one key
// derivation), receive the vault's list and decrypt it. Online every step asks the server;
// offline the refresh and the reads fail at once (the port does not listen) and the
// device's copy answers. The key cache is emptied before each start, as a new process has.
//
// Needs a velandra-server: run it through bench/app/offline-start.sh.
#include "../../tests/app/support/cuttable_proxy.h"
#include "../../tests/app/support/server_account.h"
#include "backend/supabase/master_password_check.h"
#include "backend/supabase/record_streams.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/decrypt_passwords.h"
#include "core/vault/encrypt_passwords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QString kMaster = QStringLiteral("Faro-sulla-Scogliera-88");
constexpr int kEntries = 1000;

// One start of the device: a new client over the kept session and copies, to a decrypted list.
double startOnce(ServerAccount &account, const QUrl &url, const QString &copies)
{
    EncryptionHelper::clearKeyCache();
    auto sessions = std::make_unique<MemorySessionStorage>();
    sessions->values = static_cast<MemorySessionStorage &>(*account.storage).values;
    for (QString &value : sessions->values) {
        QJsonObject session = QJsonDocument::fromJson(value.toUtf8()).object();
        session.insert(QStringLiteral("expires_at"), QDateTime::currentSecsSinceEpoch() - 60);
        value = QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact));
    }
    QElapsedTimer timer;
    timer.start();
    ServerAccount device(std::move(sessions), url, copies);
    const QByteArray salt = runTask(device.supa.getSalt()).value();
    if (runTask(checkMasterPassword(device.supa, kMaster, salt)))
        qFatal("the master password was refused");
    const auto stream = device.supa.watchPasswords();
    QList<Passwords> plain;
    QObject::connect(stream.get(), &PasswordsStream::passwordsChanged, stream.get(),
        [&](const QList<Passwords> &rows) { plain = decryptPasswords(rows, kMaster, salt); });
    while (plain.size() != kEntries)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double ms = timer.nsecsElapsed() / 1e6;
    // After a refreshed session the kept one is the new one.
    static_cast<MemorySessionStorage &>(*account.storage).values
        = static_cast<MemorySessionStorage &>(*device.storage).values;
    return ms;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir copies;
    CuttableProxy proxy(BackendServer::fromFixture().url);
    ServerAccount account(std::make_unique<MemorySessionStorage>(), proxy.url(), copies.path());
    account.register_();
    const QByteArray salt = account.salt();
    if (runTask(checkMasterPassword(account.supa, kMaster, salt)))
        qFatal("the master password was refused");
    QList<Passwords> entries;
    for (int i = 0; i < kEntries; ++i) {
        entries.append(Passwords {std::nullopt, QStringLiteral("user%1@example.org").arg(i),
            QStringLiteral("Provider %1").arg(i), QStringLiteral("Pw-%1-segreta").arg(i),
            QStringLiteral("Nessuna nota"), QStringLiteral("Login"), std::nullopt});
    }
    runTask(account.supa.insertEncryptedPasswords(encryptPasswords(entries, kMaster, salt)));
    runTask(account.supa.allPasswords()); // the copy, as the last run left it

    QList<double> online;
    QList<double> offline;
    for (int run = 0; run < runs; ++run) {
        online.append(startOnce(account, proxy.url(), copies.path()));
        proxy.stop();
        offline.append(startOnce(account, proxy.url(), copies.path()));
        proxy.start();
    }
    std::printf("start-up to a usable vault of %d entries, median of %d: online %.0f ms, offline %.0f ms, "
                "offline/online %.2f\n",
        kEntries, runs, median(online), median(offline), median(offline) / median(online));
    return 0;
}

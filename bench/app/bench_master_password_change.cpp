// What changing the master password costs against the server, for vaults of 1,000 and
// 10,000 entries: the whole change (new keys, staged copies, the switch, the rows moved
// in), against two references of the same run on the same rows: one key derivation
// (PBKDF2, 600000 iterations) and the re-encryption of every row in memory, the crypto
// the change cannot avoid.
//
// Needs a velandra-server and a keyring: run it through bench/app/master-password-change.sh.
#include "../../tests/app/support/server_account.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/secure_session_storage.h"
#include "app/unlock/key_change_steps.h"
#include "app/unlock/master_password_check.h"
#include "core/crypto/derived_keys.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_cipher.h"
#include "core/crypto/field_decryptor.h"
#include "core/crypto/pbkdf2.h"
#include "core/vault/encrypt_passwords.h"
#include "core/vault/row_rekey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>
#include <memory>

namespace {

const QString kOld = QStringLiteral("Abcdef1!bench");
const QString kNew = QStringLiteral("Zyxwvu9?bench");

template<typename F> double timedMs(F &&step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

void measure(int entries)
{
    ServerAccount account;
    account.register_();
    BreachCheckCache breaches {nullptr};
    MasterPasswordNotifier notifier(breaches,
        std::make_unique<MasterPasswordStorage>(createStorageService(), currentUserIdOf(account.client.auth())),
        [&account] { return account.supa.hasLegacyRecords(); });
    while (!notifier.isLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    SaltNotifier salt(account.client);
    while (!salt.isLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (runTask(verifyAndSaveMasterPassword(kOld, notifier, *salt.salt(), account.supa)))
        std::abort();

    QList<Passwords> plain;
    for (int i = 0; i < entries; ++i) {
        Passwords entry {std::nullopt, QStringLiteral("utente%1@example.org").arg(i), QStringLiteral("Sito %1").arg(i),
            QStringLiteral("Pw-%1!xyz").arg(i), QStringLiteral("Una nota di qualche parola, %1").arg(i),
            QStringLiteral("Lavoro"), std::nullopt};
        if (i % 2 == 0)
            entry.extras.urls = QStringList {QStringLiteral("https://sito%1.example").arg(i)};
        plain.append(entry);
    }
    const QList<Passwords> rows = encryptPasswords(plain, kOld, *salt.salt());
    for (qsizetype start = 0; start < rows.size(); start += 500)
        runTask(account.supa.insertEncryptedPasswords(rows.mid(start, 500)));

    // References: one derivation, and every stored row re-encrypted in memory.
    const double derive = timedMs([&] { pbkdf2Sha256Sync(kNew, EncryptionHelper::generateSalt(), 600000); });
    const QJsonArray stored = runTask(account.client.rest().select(
        QStringLiteral("passwords"), QStringLiteral("*"), {{QStringLiteral("uid"), account.userId()}}));
    const auto newKeys
        = std::make_shared<const DerivedKeys>(pbkdf2Sha256Sync(kNew, EncryptionHelper::generateSalt(), 600000));
    const double inMemory = timedMs([&] {
        FieldDecryptor from(kOld, *salt.salt());
        FieldCipher to;
        to.useKeys(newKeys);
        const RowRekey::OpenField open = [&from](const QString &text) { return from.decrypt(text); };
        for (const QJsonValue &row : stored)
            RowRekey::rekeyed(row.toObject(), open, to);
    });

    const double change = timedMs([&] {
        runTask(changeMasterPassword(KeyChangeDevice {account.client, notifier, salt, {}, {}}, kOld, kNew));
    });
    std::printf("%6d entries: change %8.0f ms | derive once %5.0f ms (change = %5.1fx) | re-encrypt in memory %6.0f ms "
                "(change = %5.1fx) | per entry %.2f ms\n",
        entries, change, derive, change / derive, inMemory, change / inMemory, change / entries);
    std::fflush(stdout);
    runTask(notifier.deleteMasterPassword());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const int entries : {1000, 10000})
        measure(entries);
    return 0;
}

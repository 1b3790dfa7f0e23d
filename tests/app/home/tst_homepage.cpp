#include "../support/signed_in_device.h"
#include "app/home/homepage_controller.h"
#include "app/vault/password_list_model.h"
#include "core/crypto/encryption_helper.h"
#include "core/vault/decrypt_passwords.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString kMaster = QStringLiteral("Abcdef1!x");

Passwords entry(
    const QString &provider, const QString &category, const QString &password = QStringLiteral("Zq8!kLm2#pR4"))
{
    Passwords e;
    e.provider = provider;
    e.username = QStringLiteral("anna");
    e.password = password;
    e.notes = QStringLiteral("Nessuna nota");
    e.category = category;
    return e;
}

QStringList providers(const PasswordListModel *rows)
{
    QStringList names;
    for (int row = 0; row < rows->rowCount(); ++row)
        names << rows->data(rows->index(row), PasswordListModel::ProviderRole).toString();
    return names;
}

QStringList tileLabels(const QVariantList &tiles)
{
    QStringList labels;
    for (const QVariant &tile : tiles) {
        const QVariantMap map = tile.toMap();
        labels << map.value(QStringLiteral("label")).toString() + QLatin1Char('=')
                + QString::number(map.value(QStringLiteral("count")).toInt());
    }
    return labels;
}

} // namespace

class TestHomepage : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    // An empty vault: the score card and the four rows, only "Password salvate" with 0,
    // and no latest entries.
    void emptyVault()
    {
        SignedInDevice device;
        device.registerAndUnlock(kMaster);
        HomepageController home(device.services());
        QTRY_COMPARE_WITH_TIMEOUT(home.state(), HomepageController::Ready, 15000);
        QCOMPARE(tileLabels(home.tiles()), QStringList {"Password salvate=0"});
        QCOMPARE(home.latest()->rowCount(), 0);
        QCOMPARE(home.score(), 100);
        QCOMPARE(home.weakCount(), 0);
        QCOMPARE(home.compromisedValue(), QStringLiteral("Verifica"));
        QVERIFY(!home.breachesKnown());
    }

    // Seven entries, written one after the other: the five newest, newest first; a tile per
    // category in that order, where texts differing only in case are two categories. An
    // entry added by another client appears at once; the counts and score follow.
    void dashboardFollowsTheVault()
    {
        SignedInDevice device;
        device.registerAndUnlock(kMaster);
        const QByteArray salt = device.account.salt();
        const QList<Passwords> entries {entry(QStringLiteral("Alfa"), QStringLiteral("Login")),
            entry(QStringLiteral("Beta"), QStringLiteral("Banca")),
            entry(QStringLiteral("Gamma"), QStringLiteral("Login")),
            entry(QStringLiteral("Delta"), QStringLiteral("login")),
            entry(QStringLiteral("Epsilon"), QStringLiteral("Wifi"), QStringLiteral("short")),
            entry(QStringLiteral("Zeta"), QStringLiteral("Login")),
            entry(QStringLiteral("Eta"), QStringLiteral("Banca"))};
        for (const Passwords &e : entries)
            runTask(device.account.supa.insertPassword(e, kMaster, salt));

        HomepageController home(device.services());
        QTRY_COMPARE_WITH_TIMEOUT(home.state(), HomepageController::Ready, 15000);
        QCOMPARE(providers(home.latest()), (QStringList {"Eta", "Zeta", "Epsilon", "Delta", "Gamma"}));
        QCOMPARE(
            tileLabels(home.tiles()), (QStringList {"Password salvate=7", "Banca=2", "Login=3", "Wifi=1", "login=1"}));
        QCOMPARE(home.weakCount(), 1);
        // The five other entries share one password.
        QCOMPARE(home.reusedCount(), 6);

        // Another device of the same user adds an entry: the dashboard follows the stream.
        ServerAccount other;
        runTask(other.supa.signInWithEmailPassword(device.account.email, device.account.password));
        runTask(other.supa.insertPassword(entry(QStringLiteral("Theta"), QStringLiteral("Social")), kMaster, salt));
        QTRY_COMPARE_WITH_TIMEOUT(providers(home.latest()).value(0), QStringLiteral("Theta"), 15000);
        QCOMPARE(tileLabels(home.tiles()).first(), QStringLiteral("Password salvate=8"));
        QCOMPARE(tileLabels(home.tiles()).value(1), QStringLiteral("Social=1"));

        // A tile opens the list of its category; a row opens the entry's details.
        home.openTile(2);
        QCOMPARE(device.navigator.pages(), QStringList {"PasswordList"});
        QCOMPARE(device.navigator.routes().constLast().properties.value(QStringLiteral("category")).toString(),
            QStringLiteral("Banca"));
        home.openEntry(0);
        QVERIFY(device.navigator.dialogShown());
        QCOMPARE(device.navigator.pages().constLast(), QStringLiteral("PasswordDetails"));
    }

    // A breach check known: the last row counts the breached entries, and the score drops.
    void breachResultsReachTheScore()
    {
        SignedInDevice device;
        device.registerAndUnlock(kMaster);
        runTask(device.account.supa.insertPassword(
            entry(QStringLiteral("Alfa"), QStringLiteral("Login")), kMaster, device.account.salt()));
        HomepageController home(device.services());
        QTRY_COMPARE_WITH_TIMEOUT(home.state(), HomepageController::Ready, 15000);
        QCOMPARE(home.score(), 100);

        const Passwords shown = home.latestEntries().first();
        device.breaches.update({BreachCheckOutcome {shown, 0, std::nullopt}});
        QCOMPARE(home.compromisedValue(), QStringLiteral("0"));
        QCOMPARE(home.compromisedColor(), QColor::fromRgba(0xFF43A047));
        device.breaches.update({BreachCheckOutcome {shown, 12, std::nullopt}});
        QCOMPARE(home.compromisedValue(), QStringLiteral("1"));
        QCOMPARE(home.compromisedColor(), QColor::fromRgba(0xFFD32F2F));
        QVERIFY(home.score() < 100);
    }

    // Locked, the dashboard holds nothing decrypted: its rows, tiles and list go, and the
    // cache, their last holder, overwrites every text.
    void lockOverwritesTheDecryptedTexts()
    {
        SignedInDevice device;
        device.registerAndUnlock(kMaster);
        for (const QString &provider : {QStringLiteral("Alfa"), QStringLiteral("Beta")})
            runTask(device.account.supa.insertPassword(
                entry(provider, QStringLiteral("Login")), kMaster, device.account.salt()));
        HomepageController home(device.services());
        QTRY_COMPARE_WITH_TIMEOUT(home.latestCount(), 2, 15000);

        device.masterPassword.softLock();
        QCOMPARE(home.state(), HomepageController::Loading);
        QCOMPARE(home.latestCount(), 0);
        QVERIFY(home.tiles().isEmpty());
        QVERIFY(home.decryptCache().isEmpty());
        QCOMPARE(home.decryptCache().lastWipeLeftCount(), 0);
    }

    // Rows written with another master password: the dashboard is unreadable and offers to
    // type the master password again.
    void wrongMasterPasswordIsUnreadable()
    {
        SignedInDevice device;
        device.registerAndUnlock(kMaster);
        runTask(device.account.supa.insertPassword(entry(QStringLiteral("Alfa"), QStringLiteral("Login")),
            QStringLiteral("Another1!pass"), device.account.salt()));
        HomepageController home(device.services());
        QTRY_COMPARE_WITH_TIMEOUT(home.state(), HomepageController::Unreadable, 15000);
        QVERIFY(home.wrongPassword());

        // Locking takes the dashboard away (the gate shows the unlock screen).
        device.masterPassword.softLock();
        QCOMPARE(home.state(), HomepageController::Loading);
    }
};

QTEST_GUILESS_MAIN(TestHomepage)
#include "tst_homepage.moc"

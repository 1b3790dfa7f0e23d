// An entry's data beyond the five fields on the screens, against the real server: the
// editor keeps it and puts a replaced password in the history; the details open an
// address, reveal and copy a hidden field, bring a replaced password back with
// "Ripristina" and set the favourite star.
#include "app/vault/entry_extras_details_controller.h"
#include "app/vault/entry_variant.h"
#include "app/vault/password_editor_controller.h"
#include "app/vault/vault_list_controller.h"
#include "vault_fixture.h"

#include <QClipboard>

class TestEntryExtrasScreens : public QObject
{
    Q_OBJECT

    // The entry as the list has it once the stream delivered `check` true of it.
    template<typename Check> Passwords listed(UnlockedVault &vault, Check check)
    {
        VaultListController list(vault.services());
        Passwords found;
        eventually([&] {
            if (list.view() != VaultListController::Ready || list.entries().isEmpty())
                return false;
            found = list.entries().constFirst();
            return check(found);
        });
        return found;
    }

private slots:
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    void aReplacedPasswordComesBackFromTheHistory()
    {
        UnlockedVault vault;
        Passwords posta = vault.entry(QStringLiteral("Posta"));
        posta.extras.urls = {QStringLiteral("mail.example.org")};
        posta.extras.fields = {{QStringLiteral("PIN"), QStringLiteral("4321"), true}};
        vault.add(posta);
        Passwords stored = listed(vault, [](const Passwords &) { return true; });

        // The editor changes the password: the address and field stay, the old one is kept.
        vault.navigator.presentDialog(QStringLiteral("PasswordManagement"), {{"entry", entryToVariant(stored)}});
        PasswordEditorController editor(vault.services());
        editor.setEntry(entryToVariant(stored));
        editor.setPassword(QStringLiteral("Nuova!Password2"));
        editor.save();
        stored = listed(vault, [](const Passwords &e) { return e.password == QStringLiteral("Nuova!Password2"); });
        QCOMPARE(stored.extras.urls, posta.extras.urls);
        QCOMPARE(stored.extras.fields, posta.extras.fields);
        QCOMPARE(stored.extras.history.size(), 1);
        QCOMPARE(stored.extras.history.front().password, QStringLiteral("s3cret!Pass"));

        QList<QUrl> opened;
        EntryExtrasDetailsController details(vault.services(), [&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        details.setEntry(entryToVariant(stored));
        details.openAddress(0);
        QCOMPARE(opened, QList<QUrl> {QUrl(QStringLiteral("https://mail.example.org"))});

        QCOMPARE(details.fields().at(0).toMap().value("value").toString(), QStringLiteral("****"));
        details.toggleField(0);
        QCOMPARE(details.fields().at(0).toMap().value("value").toString(), QStringLiteral("4321"));
        details.copyField(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4321"));
        QCOMPARE(vault.notices.lastText(), QStringLiteral("PIN copiato: verrà rimosso dagli appunti tra 30 secondi"));
        vault.clock->advance(SecretClipboard::clearDelay);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        QCOMPARE(details.history().at(0).toMap().value("password").toString(), QStringLiteral("***********"));
        QVERIFY(details.history().at(0).toMap().value("replacedLabel").toString().startsWith("Sostituita il "));
        QSignalSpy saved(&details, &EntryExtrasDetailsController::saved);
        details.restoreHistory(0);
        QVERIFY(eventually([&] { return saved.size() == 1; }));
        stored = listed(vault, [](const Passwords &e) { return e.password == QStringLiteral("s3cret!Pass"); });
        QCOMPARE(stored.extras.history.front().password, QStringLiteral("Nuova!Password2"));
        QCOMPARE(entryFromVariant(saved.at(0).at(0).toMap()).password, QStringLiteral("s3cret!Pass"));

        details.setEntry(entryToVariant(stored));
        details.toggleFavorite();
        QVERIFY(eventually([&] { return saved.size() == 2 && !details.saving(); }));
        QVERIFY(listed(vault, [](const Passwords &e) { return e.extras.favorite; }).extras.favorite);
        QCOMPARE(vault.notices.lastText(), QStringLiteral("Aggiunta ai preferiti"));
    }
};

QTEST_MAIN(TestEntryExtrasScreens)
#include "tst_entry_extras_screens.moc"

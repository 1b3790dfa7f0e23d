/*
 * Drives the controllers behind the vault screens (list, editor, details, shortcuts) against a
 * running server and checks what a user would see: texts, notices, open pages and the clipboard.
 * Each test builds its own UnlockedVault, whose navigator, notices, clock and clipboard the
 * controllers share through vault.services(), so an effect of one controller is read from there or
 * from another controller. Writes travel to the server and come back through the stream, which is
 * why most results are awaited with eventually() and not compared straight after the call. A
 * second signed-in client plays another device, and a relay that can be cut plays a bad
 * connection. Time-based behaviour of the clipboard and the check marks moves only when a test
 * advances the clock.
 */
#include "../../backend/client/support/memory_session_storage.h"
#include "../support/cuttable_proxy.h"
#include "app/shell/keyboard_shortcuts_controller.h"
#include "app/vault/password_details_controller.h"
#include "app/vault/password_editor_controller.h"
#include "app/vault/password_list_model.h"
#include "app/vault/vault_list_controller.h"
#include "core/generator/password_strength.h"
#include "core/vault/decrypt_passwords.h"
#include "vault_fixture.h"

#include <QClipboard>
#include <QTcpServer>

using namespace std::chrono_literals;

namespace {

// Reads the model and not the list's totals, so the result has the search, category and sort order
// applied. Comparing it with a list of names therefore checks the order as well as the content.
QStringList providers(VaultListController &list)
{
    QStringList names;
    for (const Passwords &entry : list.model()->entries())
        names << entry.provider;
    return names;
}

// The list once the stream has delivered the vault as it is now.
std::unique_ptr<VaultListController> openList(UnlockedVault &vault, qsizetype rows)
{
    // The Ready check matters most for zero rows, where a count alone could not tell an empty
    // vault from a list still loading. A timeout only warns and still returns the list, so the
    // caller's own comparison is what fails the test.
    auto list = std::make_unique<VaultListController>(vault.services());
    if (!eventually([&] { return list->view() == VaultListController::Ready && list->totalCount() == rows; }))
        qWarning("the list did not deliver %lld rows", qlonglong(rows));
    return list;
}

// An editor opened as the screens open it: on a route of its own, over the list.
std::unique_ptr<PasswordEditorController> openEditor(UnlockedVault &vault, const QVariantMap &entry = {})
{
    // The page goes on the navigator before the controller exists, which takes the depth from 1 to
    // 2 over a bare list. Tests read a depth back at 1 as proof that the editor closed itself. An
    // empty map gives an editor for a new entry, a map with an id one for an existing entry.
    vault.navigator.presentDialog(QStringLiteral("PasswordManagement"), {{QStringLiteral("entry"), entry}});
    auto editor = std::make_unique<PasswordEditorController>(vault.services());
    editor->setEntry(entry);
    return editor;
}

// Declared ahead because openDetails uses it before its definition below.
QVariantMap shownEntry(const Passwords &entry);

// Passes vault.clock to the controller, so its check marks and delays run on the time a test sets
// with advance(). The entry need not exist on the server: the details are filled from the map
// alone.
std::unique_ptr<PasswordDetailsController> openDetails(UnlockedVault &vault, const Passwords &entry)
{
    const QVariantMap shown = shownEntry(entry);
    vault.navigator.presentDialog(QStringLiteral("PasswordDetails"), {{QStringLiteral("entry"), shown}});
    auto details = std::make_unique<PasswordDetailsController>(vault.services(), vault.clock);
    details->setEntry(shown);
    return details;
}

// The same account signed in on a second device, writing through its own client, to the
// server or to a relay in front of it.
struct OtherDevice
{
    // Declaration order is construction order: the client is built on the session storage and supa
    // on the client, and they are destroyed in reverse. Moving a member would hand a constructor
    // something not built yet.
    MemorySessionStorage sessions;
    BackendClient client;
    SupaBase supa {client};

    // Without a relay address the device talks to the vault's own server. With one, the sign-in
    // below already passes through the relay, so a test must cut or hold the relay only after
    // building this object.
    explicit OtherDevice(UnlockedVault &vault, std::optional<QUrl> through = std::nullopt)
        : client(BackendEndpoints(through.value_or(vault.account.server.url)), vault.account.server.key, sessions)
    {
        // The session layer is initialised before the sign-in that stores a session in it. Both
        // tasks run to their end here, so the device is ready to write once constructed.
        runTask(client.auth().initialize());
        runTask(supa.signInWithEmailPassword(vault.account.email, vault.account.password));
    }
};

// Builds the map form in which the screens receive an entry. The id is added only when the entry
// has one, since its presence is what makes an editor edit and not add. The extras (addresses,
// star, one-time code) are not in the map, so a test that cares about them has to compare the
// stored rows.
QVariantMap shownEntry(const Passwords &entry)
{
    QVariantMap shown {{QStringLiteral("provider"), entry.provider}, {QStringLiteral("username"), entry.username},
        {QStringLiteral("password"), entry.password}, {QStringLiteral("notes"), entry.notes},
        {QStringLiteral("category"), entry.category}};
    if (entry.id)
        shown.insert(QStringLiteral("id"), *entry.id);
    return shown;
}

} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row and fetches its columns with QFETCH.
class TestVaultScreens : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and after each data row. The key cache is static and would otherwise
    // carry derived keys from one vault into the next.
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    // Adding, editing and deleting through the screens' operations, and a change from a
    // second client of the same account: the list shows each one when the stream delivers.
    void listFollowsEveryChange()
    {
        UnlockedVault vault;
        auto list = openList(vault, 0);
        // noMatches also holds for a vault without any rows, not just when a filter excludes them
        // all.
        QVERIFY(list->noMatches());

        auto editor = openEditor(vault);
        editor->setProvider(QStringLiteral("Posta"));
        editor->setUsername(QStringLiteral("anna"));
        editor->setPassword(QStringLiteral("Abcdef1!xy"));
        editor->save();
        // The editor does not touch the list. The new row appears once the server has stored it
        // and the stream has delivered it, hence the wait.
        QVERIFY(eventually([&] { return providers(*list) == QStringList {QStringLiteral("Posta")}; }));
        // No notes were typed: an empty field is stored as this text, which the edit further down
        // then finds in its notes.
        QCOMPARE(list->model()->entries().constFirst().notes, QStringLiteral("Nessuna nota"));
        // Saved, the editor closed itself.
        QVERIFY(eventually([&] { return vault.navigator.depth() == 1; }));

        // The second client has a session storage of its own, so its sign-in stays apart from the
        // session of the first one.
        MemorySessionStorage otherSessions;
        BackendClient otherDevice(BackendEndpoints(vault.account.server.url), vault.account.server.key, otherSessions);
        runTask(otherDevice.auth().initialize());
        SupaBase other(otherDevice);
        runTask(other.signInWithEmailPassword(vault.account.email, vault.account.password));
        // Encrypted with the same master password and salt as the first device uses, otherwise the
        // open list could not read the row.
        runTask(other.insertPassword(vault.entry(QStringLiteral("Banca")), kVaultMaster, *vault.salt->salt()));
        QVERIFY(eventually([&] { return list->totalCount() == 2; }));
        QCOMPARE(providers(*list), QStringList({QStringLiteral("Banca"), QStringLiteral("Posta")}));

        // The list starts sorted by provider, so Banca is row 0 and Posta row 1. Both this index
        // and askDelete(0) below rest on that order.
        const Passwords posta = list->model()->entries().at(1);
        auto edit = openEditor(vault,
            {{QStringLiteral("id"), *posta.id}, {QStringLiteral("provider"), posta.provider},
                {QStringLiteral("username"), posta.username}, {QStringLiteral("password"), posta.password},
                {QStringLiteral("notes"), posta.notes}, {QStringLiteral("category"), posta.category}});
        QCOMPARE(edit->title(), QStringLiteral("Dettagli password"));
        QCOMPARE(edit->saveLabel(), QStringLiteral("Aggiorna Password"));
        QCOMPARE(edit->notes(), QStringLiteral("Nessuna nota"));
        edit->setProvider(QStringLiteral("Posta certificata"));
        edit->save();
        QVERIFY(eventually([&] { return providers(*list).contains(QStringLiteral("Posta certificata")); }));
        // Still two rows: saving with an id changed the existing row and did not add a third.
        QCOMPARE(list->totalCount(), 2);

        // Deleting takes two steps: askDelete only marks the row and raises the question,
        // confirmDelete sends the request. The question is withdrawn when the deletion succeeds,
        // and the row leaves the list when the stream says so.
        list->askDelete(0);
        QVERIFY(list->deleteAsked());
        list->confirmDelete();
        QVERIFY(eventually([&] { return !list->deleting(); }));
        QVERIFY(!list->deleteAsked());
        QVERIFY(eventually([&] { return providers(*list) == QStringList {QStringLiteral("Posta certificata")}; }));
    }

    // Choosing a key resets the direction (also the key already chosen); choosing a
    // direction only sets it.
    void sortControls_data()
    {
        // Each choice is a text with a four-character prefix: "key:" selects a sort key, "dir:" a
        // direction, where true means ascending. They are applied in the order written.
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("order");
        // The comparison is case-sensitive: capitals sort before small letters, so "beta" comes
        // after "Zeta".
        QTest::newRow("initial: provider A to Z") << QStringList {} << QStringList {"Acme", "Zeta", "beta"};
        QTest::newRow("provider Z to A") << QStringList {"dir:false"} << QStringList {"beta", "Zeta", "Acme"};
        QTest::newRow("provider again resets")
            << QStringList {"dir:false", "key:Provider"} << QStringList {"Acme", "Zeta", "beta"};
        // The rows are added as Acme, beta, Zeta, so newest first gives Zeta, beta, Acme. This
        // differs from both provider orders, so a sort by the wrong key cannot pass by chance.
        QTest::newRow("date: newest first") << QStringList {"key:Data"} << QStringList {"Zeta", "beta", "Acme"};
        QTest::newRow("date oldest first")
            << QStringList {"key:Data", "dir:true"} << QStringList {"Acme", "beta", "Zeta"};
        QTest::newRow("date again resets")
            << QStringList {"key:Data", "dir:true", "key:Data"} << QStringList {"Zeta", "beta", "Acme"};
        QTest::newRow("back to provider")
            << QStringList {"key:Data", "key:Provider"} << QStringList {"Acme", "Zeta", "beta"};
    }
    void sortControls()
    {
        QFETCH(QStringList, choices);
        QFETCH(QStringList, order);
        UnlockedVault vault;
        // The order of insertion sets the creation dates that the date rows expect; keep it when
        // changing the names.
        for (const char *name : {"Acme", "beta", "Zeta"})
            vault.add(vault.entry(QString::fromLatin1(name)));
        auto list = openList(vault, 3);
        for (const QString &choice : choices) {
            // Both prefixes are four characters long, so mid(4) yields the value in either branch.
            // Anything but "true" after "dir:" counts as descending.
            if (choice.startsWith(u"key:"))
                list->chooseSortKey(choice.mid(4));
            else
                list->chooseDirection(choice.mid(4) == u"true");
        }
        QCOMPARE(providers(*list), order);
    }

    // Search and category both apply; the category counts ignore them.
    void searchAndCategory()
    {
        UnlockedVault vault;
        vault.add(vault.entry(QStringLiteral("Webmail"), QStringLiteral("Email")));
        vault.add(vault.entry(QStringLiteral("MailBox"), QStringLiteral("Email")));
        vault.add(vault.entry(QStringLiteral("Conto"), QStringLiteral("Banca")));
        vault.add(vault.entry(QStringLiteral("Posta"), QStringLiteral("email")));
        auto list = openList(vault, 4);

        QVariantList categories;
        // Categories are told apart by case: two rows under "Email" and one under "email" make two
        // groups. The icon lookup is just as strict, so "email" gets the general key icon and not
        // the mail one.
        for (const auto &[label, count] : {std::pair {"Email", 2}, {"Banca", 1}, {"email", 1}}) {
            categories.append(QVariantMap {{QStringLiteral("label"), QString::fromLatin1(label)},
                {QStringLiteral("icon"),
                    QString::fromLatin1(label) == u"Banca"       ? QStringLiteral("account_balance")
                        : QString::fromLatin1(label) == u"Email" ? QStringLiteral("email")
                                                                 : QStringLiteral("vpn_key")},
                {QStringLiteral("count"), count}});
        }
        QCOMPARE(list->categories(), categories);

        // The search ignores case: "MAIL" finds both Webmail and MailBox. Posta stays out although
        // its category is "email", so the category text is not searched.
        list->setSearchText(QStringLiteral("MAIL"));
        QCOMPARE(providers(*list), QStringList({QStringLiteral("MailBox"), QStringLiteral("Webmail")}));
        // No row passes both filters: Conto is the one row in Banca and does not contain "mail".
        // The total stays 4 because it counts the vault and not what is shown.
        list->chooseCategory(QStringLiteral("Banca"));
        QVERIFY(list->noMatches());
        QCOMPARE(list->totalCount(), 4);
        list->setSearchText(QString());
        QCOMPARE(providers(*list), QStringList {QStringLiteral("Conto")});
        // "Tutto" is the choice that removes the category filter, and with the search already
        // cleared all four rows return.
        list->chooseCategory(QStringLiteral("Tutto"));
        QCOMPARE(list->model()->rowCount(), 4);
    }

    // Locked, nothing decrypted is held and the unlock screen takes the list's place;
    // unlocked again, the same search shows. Another master password cannot read the rows.
    void followsTheLock()
    {
        UnlockedVault vault;
        vault.add(vault.entry(QStringLiteral("Posta")));
        vault.add(vault.entry(QStringLiteral("Conto")));
        auto list = openList(vault, 2);
        // Matches Posta and not Conto, so the single row seen after unlocking proves that the
        // filter outlived the lock.
        list->setSearchText(QStringLiteral("po"));

        // The checks below follow without a wait: the list must drop its rows and wipe its texts
        // during the lock itself, not at some later turn of the event loop.
        vault.masterPassword.softLock();
        QCOMPARE(list->view(), VaultListController::Locked);
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(list->entries().isEmpty());
        // Every decrypted text was the cache's alone by then, and overwritten.
        QVERIFY(list->decryptCache().isEmpty());
        QCOMPARE(list->decryptCache().lastWipeLeftCount(), 0);

        // Once the task has ended the list is Ready again with no eventually(), so it decrypts the
        // rows it already has without waiting for a new delivery.
        runTask(vault.masterPassword.setMasterPassword(kVaultMaster));
        QCOMPARE(list->view(), VaultListController::Ready);
        QCOMPARE(providers(*list), QStringList {QStringLiteral("Posta")});

        // An editor opened on an entry keeps its texts across a lock.
        const QVariantMap opened = list->entryAt(0);
        vault.masterPassword.softLock();
        QCOMPARE(opened.value(QStringLiteral("password")).toString(), QStringLiteral("s3cret!Pass"));
        QCOMPARE(opened.value(QStringLiteral("provider")).toString(), QStringLiteral("Posta"));
        // Counts the texts the wipe had to leave because someone else still held them: five belong
        // to the map above, against 0 at the first lock, when nothing outside the cache held any.
        QCOMPARE(list->decryptCache().lastWipeLeftCount(), 5);
        runTask(vault.masterPassword.setMasterPassword(kVaultMaster));

        // The right password was set again just before, so the change to Unreadable comes from
        // this different master password and not from the lock.
        runTask(vault.masterPassword.setMasterPassword(QStringLiteral("Other1!pass")));
        QCOMPARE(list->view(), VaultListController::Unreadable);
        QVERIFY(list->wrongPassword());
        QCOMPARE(list->model()->rowCount(), 0);
    }

    void siteIconsOnlyWithThePreference()
    {
        UnlockedVault vault;
        vault.add(vault.entry(QStringLiteral("Acme")));
        vault.add(vault.entry(QStringLiteral("HomeNet"), QStringLiteral("Wifi")));
        auto list = openList(vault, 2);
        // Asks for the role through the model index, as a view does. It is called anew after each
        // change of the preference, with the same list still open, so the answers must follow the
        // setting without a reload.
        const auto siteIcons = [&] {
            QStringList icons;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                icons << list->model()->index(row).data(PasswordListModel::SiteIconRole).toString();
            return icons;
        };
        QCOMPARE(siteIcons(), QStringList({QString(), QString()}));
        runTask(vault.iconPreferences.setEnabled(true));
        const QStringList shown = siteIcons();
        // Only the end of the address is compared, leaving the host open. The row order is Acme,
        // then HomeNet, and the Wifi entry has no icon even with the preference on.
        QVERIFY2(shown.at(0).endsWith(u"/s2/favicons?domain=acme.com&sz=64"), qPrintable(shown.at(0)));
        QCOMPARE(shown.at(1), QString());
        runTask(vault.iconPreferences.setEnabled(false));
        QCOMPARE(siteIcons(), QStringList({QString(), QString()}));
    }

    // Escape and the close button close an untouched editor at once; a changed draft asks
    // first ("Continua" keeps it, "Scarta" closes). Undoing a change, or clearing the notes
    // that a save would store as "Nessuna nota" anyway, is no change.
    void editorAsksBeforeDroppingAChangedDraft_data()
    {
        // An empty field name means that the draft is left alone. The value is not used for
        // "favorite", which is toggled.
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("asks");
        QTest::newRow("new, untouched") << false << QString() << QString() << false;
        QTest::newRow("new, a provider typed")
            << false << QStringLiteral("provider") << QStringLiteral("Posta") << true;
        QTest::newRow("new, another category") << false << QStringLiteral("category") << QStringLiteral("Wifi") << true;
        QTest::newRow("new, a one-time-code secret")
            << false << QStringLiteral("totp") << QStringLiteral("JBFHX9CSUMMI2IFV") << true;
        QTest::newRow("edit, untouched") << true << QString() << QString() << false;
        QTest::newRow("edit, a new password")
            << true << QStringLiteral("password") << QStringLiteral("N3w!pass-word") << true;
        // The text begins with the stored placeholder but goes on, so the comparison has to be on
        // the whole note.
        QTest::newRow("edit, a note on a second line")
            << true << QStringLiteral("notes") << QStringLiteral("Nessuna nota\nPIN 1234") << true;
        QTest::newRow("edit, made a favourite") << true << QStringLiteral("favorite") << QString() << true;
        QTest::newRow("edit, the same provider again")
            << true << QStringLiteral("provider") << QStringLiteral("Posta") << false;
        QTest::newRow("edit, \"Nessuna nota\" cleared")
            << true << QStringLiteral("notes") << QStringLiteral("") << false;
    }

    void editorAsksBeforeDroppingAChangedDraft()
    {
        QFETCH(bool, editing);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, asks);
        UnlockedVault vault;
        Passwords stored = vault.entry(QStringLiteral("Posta"));
        // Any id will do, since nothing is saved here; shownEntry puts it in the map and the
        // editor treats the entry as an existing one.
        stored.id = 7;
        auto editor = openEditor(vault, editing ? shownEntry(stored) : QVariantMap());
        if (field == u"provider")
            editor->setProvider(value);
        else if (field == u"password")
            editor->setPassword(value);
        else if (field == u"notes")
            editor->setNotes(value);
        else if (field == u"category")
            editor->chooseCategory(value);
        else if (field == u"totp")
            editor->totp()->setText(value);
        else if (field == u"favorite")
            editor->extras()->toggleFavorite();
        QCOMPARE(editor->draftChanged(), asks);

        // Without changes the editor page goes at once and the depth falls to 1. With changes the
        // question comes up and the page stays, so the depth remains 2.
        editor->requestClose();
        QCOMPARE(editor->discardAsked(), asks);
        QCOMPARE(vault.navigator.depth(), asks ? 2 : 1);
        if (!asks)
            return;
        // Keeping the draft only takes the question back. The second request must raise it again
        // before discardDraft closes the page.
        editor->keepEditing();
        QVERIFY(!editor->discardAsked());
        QCOMPARE(vault.navigator.depth(), 2);
        editor->requestClose();
        editor->discardDraft();
        QVERIFY(!editor->discardAsked());
        QCOMPARE(vault.navigator.depth(), 1);
    }

    // Ctrl+C and Ctrl+B on the list copy the chosen row's password and username, and say
    // when the clipboard is cleared: after the time chosen in the settings.
    void listCopiesTheChosenRow()
    {
        UnlockedVault vault;
        vault.add(vault.entry(QStringLiteral("Conto")));
        Passwords bare = vault.entry(QStringLiteral("Wifi di casa"), QStringLiteral("Wifi"));
        bare.username.clear();
        vault.add(bare);
        auto list = openList(vault, 2);
        // Changing the setting and telling the clipboard are two steps here: the test itself hands
        // the new delay on. The notices below name 10 seconds because of it.
        runTask(vault.timeouts.setClipboardClearSeconds(10));
        vault.clipboard.setClearDelay(vault.timeouts.clipboardClear());

        // By provider order row 0 is Conto and row 1 is "Wifi di casa", the entry whose username
        // was emptied.
        list->copyPassword(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("s3cret!Pass"));
        QCOMPARE(
            vault.notices.lastText(), QStringLiteral("Password copiata: verrà rimossa dagli appunti tra 10 secondi"));
        list->copyUsername(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("anna"));
        QCOMPARE(
            vault.notices.lastText(), QStringLiteral("Username copiato: verrà rimosso dagli appunti tra 10 secondi"));
        // Nothing to copy: the clipboard keeps what it held.
        list->copyUsername(1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("anna"));
        QCOMPARE(vault.notices.lastText(), QStringLiteral("Questa voce non ha uno username da copiare."));
        // The clock has stood still since the copies, so exactly the chosen delay passes. The
        // refused copy of row 1 did not cancel the clear that was already due.
        vault.clock->advance(10s);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        // Back to 30 seconds, the delay that copyThenClear expects in its notices and timings.
        runTask(vault.timeouts.setClipboardClearSeconds(30));
    }

    // Ctrl+N opens the editor only over the open vault with nothing presented on it;
    // Ctrl+L locks.
    void windowShortcuts()
    {
        UnlockedVault vault;
        KeyboardShortcutsController keys(vault.services());
        keys.newEntry();
        QCOMPARE(vault.navigator.pages().constLast(), QStringLiteral("PasswordManagement"));
        // Over the editor (or an open details sheet): nothing more.
        keys.newEntry();
        QCOMPARE(vault.navigator.depth(), 2);
        // Closes the editor page so that the later depth check starts from the bare list.
        vault.navigator.pop();
        keys.toggleSheet();
        QVERIFY(keys.sheetShown());
        // The shortcut sheet is hidden at once while the lock completes later, hence the plain
        // check for the first and the retried one for the second.
        keys.lockNow();
        QVERIFY(!keys.sheetShown());
        QTRY_VERIFY(!vault.masterPassword.unlocked());
        // Nothing is presented any more, so it is the lock alone that stops the new entry: the
        // depth stays 1.
        keys.newEntry();
        QCOMPARE(vault.navigator.depth(), 1);
        // The number of rows on the sheet; adding or removing a shortcut there has to change it
        // too.
        QCOMPARE(KeyboardShortcutsController::sheet().size(), 10);
    }

    void editorRefusesEmptyFields()
    {
        UnlockedVault vault;
        auto editor = openEditor(vault);
        QCOMPARE(editor->title(), QStringLiteral("Aggiungi la password"));
        QCOMPARE(editor->saveLabel(), QStringLiteral("Aggiungi password"));
        QCOMPARE(editor->category(), QStringLiteral("Login"));
        // All three fields are checked in one go, so each gets its own message, and no request
        // starts: saving() is false right after the call.
        editor->save();
        QCOMPARE(editor->providerError(), QStringLiteral("Inserire un provider"));
        QCOMPARE(editor->usernameError(), QStringLiteral("Inserire un username"));
        QCOMPARE(editor->passwordError(), QStringLiteral("Inserire una password"));
        QVERIFY(!editor->saving());
        // Each line goes once its field is filled, the others stay.
        editor->setUsername(QStringLiteral("anna"));
        QCOMPARE(editor->usernameError(), QString());
        QCOMPARE(editor->providerError(), QStringLiteral("Inserire un provider"));
        // A text of spaces is not empty.
        editor->setProvider(QStringLiteral(" "));
        // The provider and username now pass and the password is still empty, so this save is
        // refused as well. That is why the server holds no row at the end.
        editor->save();
        QCOMPARE(editor->providerError(), QString());
        QVERIFY(runTask(vault.account.supa.allPasswords()).isEmpty());
    }

    // The generator is offered under a password that is not strong; its pick replaces the
    // password, and closing it without one changes nothing.
    void editorOffersTheGenerator()
    {
        UnlockedVault vault;
        auto editor = openEditor(vault);
        QVERIFY(!editor->strengthShown());
        // Offered on the empty field too.
        QVERIFY(editor->generatorOffered());
        // Ten characters with capitals, small letters and digits, but no symbol: not yet strong.
        // The next password is as long and includes a symbol, which is enough to withdraw the
        // offer.
        editor->setPassword(QStringLiteral("Hq4mZ8v2Tk"));
        QVERIFY(editor->generatorOffered());
        QCOMPARE(editor->strengthColor(), QColor::fromRgba(0xFFFBC02D));
        editor->setPassword(QStringLiteral("Hq4!mZ8v2T"));
        QVERIFY(!editor->generatorOffered());
        // Every class and the length, and among the most guessed: not offered as good.
        editor->setPassword(QStringLiteral("Password1!"));
        QVERIFY(editor->generatorOffered());
        QCOMPARE(editor->strengthAdvice(),
            QStringLiteral("Password facile da indovinare (parole, nomi o date comuni), si consiglia di cambiarla"));
        editor->setPassword(QStringLiteral("Hq4!mZ8v2T"));

        // The page opens even though the generator is not being offered for the strong password
        // just set.
        editor->tryGenerator();
        QCOMPARE(vault.navigator.pages().constLast(), QStringLiteral("PasswordGeneratorPage"));
        // The value goes back through the navigator to the editor that opened the page. A plain
        // pop, as below, brings no value and leaves the password as it was.
        vault.navigator.popWithResult(QStringLiteral("Xy9!kL3@mNq2"));
        QCOMPARE(editor->password(), QStringLiteral("Xy9!kL3@mNq2"));
        editor->tryGenerator();
        vault.navigator.pop();
        QCOMPARE(editor->password(), QStringLiteral("Xy9!kL3@mNq2"));
        QCOMPARE(vault.navigator.pages().constLast(), QStringLiteral("PasswordManagement"));
    }

    // A refused one-time-code secret keeps the entry from saving, with the fault under the
    // field; a pasted bare secret is stored as the URI it means.
    void editorStoresTheOneTimeCode()
    {
        UnlockedVault vault;
        auto editor = openEditor(vault);
        editor->setProvider(QStringLiteral("Banca"));
        editor->setUsername(QStringLiteral("anna"));
        editor->setPassword(QStringLiteral("s3cret!Pass"));
        // A well-formed URI apart from digits=5, which is under the minimum of 6. The other fields
        // are filled in, so the code is the sole reason for the refusal.
        editor->totp()->setText(QStringLiteral("otpauth://totp/Banca:anna?secret=JBFHX9CSUMMI2IFV&digits=5"));
        editor->save();
        QVERIFY(!editor->saving());
        QCOMPARE(editor->totp()->error(), QStringLiteral("Numero di cifre non valido: \"5\". Deve essere tra 6 e 8."));

        // Spaces are dropped and small letters raised, which gives JBSWY3DPEHPK3PXP. Setting a new
        // text also replaces the refused one, so the save can start.
        editor->totp()->setText(QStringLiteral(" jbsw y3dp ehpk 3pxp "));
        editor->save();
        QVERIFY(editor->saving());
        QVERIFY(
            eventually([&] { return vault.navigator.pages().constLast() != QStringLiteral("PasswordManagement"); }));
        // Reads the rows straight from the server and decrypts them, which shows what was really
        // stored and not what a screen remembers.
        const QList<Passwords> stored
            = decryptPasswords(runTask(vault.account.supa.allPasswords()), kVaultMaster, *vault.salt->salt());
        QCOMPARE(stored.size(), 1);
        // A bare secret says nothing about the rest, so the URI spells out the defaults: SHA1, 6
        // digits, 30 seconds. Its label is empty because there was none to take over.
        QCOMPARE(stored.constFirst().extras.totp,
            QStringLiteral("otpauth://totp/?secret=JBFHX9CSUMMI2IFV&algorithm=SHA1&digits=6&period=30"));
    }

    void editorReportsAFailedSave()
    {
        UnlockedVault vault;
        // The fresh vault has no row with this id, so the update finds nothing to change and the
        // server side refuses it. The category is shown just as the entry brings it.
        auto editor = openEditor(vault,
            {{QStringLiteral("id"), 987654321}, {QStringLiteral("provider"), "Gone"}, {QStringLiteral("username"), "u"},
                {QStringLiteral("password"), "p"}, {QStringLiteral("notes"), ""},
                {QStringLiteral("category"), "Vecchia"}});
        QCOMPARE(editor->category(), QStringLiteral("Vecchia"));
        editor->save();
        QVERIFY(eventually([&] { return !editor->saving(); }));
        QCOMPARE(vault.notices.lastText(),
            QStringLiteral("Salvataggio non riuscito: Password non trovata o non modificabile."));
        // After a failed save the editor is still the top page, so the user can try again with the
        // draft intact.
        QCOMPARE(vault.navigator.pages().constLast(), QStringLiteral("PasswordManagement"));
    }

    // An entry without a username: the clipboard keeps what it held, and the notice says why.
    void copyingAnEmptyUsernameCopiesNothing()
    {
        UnlockedVault vault;
        QClipboard *clipboard = QGuiApplication::clipboard();
        // A known text on the clipboard beforehand makes it visible that the refused copy neither
        // replaced nor emptied it.
        clipboard->setText(QStringLiteral("prima"));
        Passwords entry = vault.entry(QStringLiteral("Nota"));
        entry.username.clear();
        auto details = openDetails(vault, entry);
        details->copyUsername();
        QCOMPARE(clipboard->text(), QStringLiteral("prima"));
        QVERIFY(!details->usernameCopied());
        QCOMPARE(vault.notices.lastText(), QStringLiteral("Questa voce non ha uno username da copiare."));
    }

    // Username, then password within 30 s: only the password's clear runs, 30 s after its
    // copy, and only while the clipboard still holds it. Each check mark lasts 1.4 s from
    // the latest press of its button.
    void copyThenClear()
    {
        UnlockedVault vault;
        QClipboard *clipboard = QGuiApplication::clipboard();
        auto details = openDetails(vault, vault.entry(QStringLiteral("Posta")));

        details->copyUsername();
        QCOMPARE(clipboard->text(), QStringLiteral("anna"));
        QVERIFY(details->usernameCopied());
        QCOMPARE(
            vault.notices.lastText(), QStringLiteral("Username copiato: verrà rimosso dagli appunti tra 30 secondi"));
        // Pressed at 0 s and again at 1 s. At 2 s the first press's 1.4 s are over, yet the mark
        // is still shown, because the second press restarted it; at 2.4 s it goes.
        vault.clock->advance(1000ms);
        details->copyUsername();
        vault.clock->advance(1000ms);
        QVERIFY(details->usernameCopied());
        vault.clock->advance(400ms);
        QVERIFY(!details->usernameCopied());

        details->copyPassword();
        QCOMPARE(clipboard->text(), QStringLiteral("s3cret!Pass"));
        QVERIFY(details->passwordCopied());
        QCOMPARE(
            vault.notices.lastText(), QStringLiteral("Password copiata: verrà rimossa dagli appunti tra 30 secondi"));
        // The last username copy was at 1 s and its clear would fall 28.6 s after the password
        // copy. At 29 s the password is still there, so that older clear was dropped and not
        // merely delayed.
        vault.clock->advance(29000ms);
        QCOMPARE(clipboard->text(), QStringLiteral("s3cret!Pass"));
        QVERIFY(!details->passwordCopied());
        // Closed at once: the clear runs all the same.
        details.reset();
        // Completes the 30 s after the controller is gone, so the pending clear must not belong to
        // the details controller.
        vault.clock->advance(1000ms);
        QCOMPARE(clipboard->text(), QString());

        details = openDetails(vault, vault.entry(QStringLiteral("Posta")));
        details->copyPassword();
        // The clear compares before it wipes: a text put on the clipboard by someone else in the
        // meantime is left alone when the 30 s run out.
        clipboard->setText(QStringLiteral("copied elsewhere"));
        vault.clock->advance(30000ms);
        QCOMPARE(clipboard->text(), QStringLiteral("copied elsewhere"));
    }

    void detailsShowTheEntry()
    {
        UnlockedVault vault;
        Passwords entry = vault.entry(QStringLiteral("Posta"), QStringLiteral("Social"), QString());
        entry.password = QStringLiteral("abcdefghijkl");
        auto details = openDetails(vault, entry);
        // Twelve stars for a password of twelve characters. It starts hidden and one toggle
        // reveals it.
        QCOMPARE(details->shownPassword(), QStringLiteral("************"));
        details->togglePasswordShown();
        QCOMPARE(details->shownPassword(), QStringLiteral("abcdefghijkl"));
        QCOMPARE(details->strengthAdvice(), QStringLiteral("Password molto debole, si consiglia di cambiarla"));
        QCOMPARE(details->categoryIcon(), QStringLiteral("group"));
        // Found by a breach check: compromised, whatever its classes say.
        Passwords strong = vault.entry(QStringLiteral("Conto"));
        strong.password = QStringLiteral("Hq4!mZ8v2T");
        auto breachedDetails = openDetails(vault, strong);
        QCOMPARE(breachedDetails->strengthAdvice(), QStringLiteral("Password molto sicura"));
        // The details already open react to the new breach result without being reopened. It
        // outranks the strength rating: the same password goes from "molto sicura" to compromised,
        // with the colour of the weakest rating.
        vault.breaches.update({BreachCheckOutcome {strong, 4242, std::nullopt}});
        QCOMPARE(breachedDetails->strengthAdvice(),
            QStringLiteral("Password compromessa: trovata in 4242 violazioni note, cambiala subito"));
        QCOMPARE(breachedDetails->strengthColor(), QColor::fromRgba(strengthColor(StrengthRating::VeryWeak)));
        vault.breaches.clear();
        // Removes the page of the second details, so the first is on top again before edit() is
        // tried.
        vault.navigator.pop();
        // The map made by shownEntry carries no creation date, so there is nothing to show.
        QCOMPARE(details->createdLabel(), QString());
        details->edit();
        QCOMPARE(vault.navigator.pages().constLast(), QStringLiteral("PasswordManagement"));
    }

    // What another device does to an open entry shows at once: the details follow it (the
    // copy button copies the new password), the editor says so, keeps the draft until
    // "Ricarica" and overwrites only on a second press; a deletion closes the details.
    void openScreensFollowTheOtherDevice()
    {
        UnlockedVault vault;
        vault.add(vault.entry(QStringLiteral("Posta")));
        // The list lives only until the end of this statement; the entry is copied out of it, with
        // the id the server gave it.
        const Passwords stored = openList(vault, 1)->entries().constFirst();
        OtherDevice other(vault);
        auto details = openDetails(vault, stored);
        Passwords changed = stored;
        changed.password = QStringLiteral("N3w!password");
        changed.provider = QStringLiteral("Posta certificata");
        runTask(other.supa.updatePassword(stored, changed, kVaultMaster, *vault.salt->salt()));
        QVERIFY(eventually([&] { return details->provider() == u"Posta certificata"; }));
        details->copyPassword();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("N3w!password"));

        // Starts from what the details show now, so the editor has the other device's first change
        // already and reports none.
        auto editor = openEditor(vault, details->entryVariant());
        QCOMPARE(editor->remoteChange(), QString());
        editor->setNotes(QStringLiteral("bozza"));
        // Built on the first change and not on the original, since that is what the server now
        // holds. It alters a field of the form and an address beyond it, so the reload has to
        // bring both.
        Passwords again = changed;
        again.username = QStringLiteral("anna.rossi");
        again.extras.urls = {QStringLiteral("mail.example.org")};
        runTask(other.supa.updatePassword(changed, again, kVaultMaster, *vault.salt->salt()));
        QVERIFY(eventually([&] { return editor->canReload(); }));
        QCOMPARE(editor->remoteChange(), QStringLiteral("Questa voce è stata modificata su un altro dispositivo"));
        QCOMPARE(editor->notes(), QStringLiteral("bozza"));
        QCOMPARE(editor->username(), QStringLiteral("anna"));
        // The first press is turned into a warning and no request starts. The test then reloads
        // instead of pressing again, which drops the "bozza" note and takes the other device's
        // values.
        editor->save();
        QVERIFY(!editor->saving());
        QVERIFY(vault.notices.lastText().contains(u"premi di nuovo per sovrascrivere"));
        editor->reload();
        QCOMPARE(editor->username(), QStringLiteral("anna.rossi"));
        QCOMPARE(editor->notes(), QStringLiteral("Nessuna nota"));
        QCOMPARE(editor->extras()->addresses(), again.extras.urls);
        QCOMPARE(editor->remoteChange(), QString());
        // This editor's own save is not a change from elsewhere.
        editor->setPassword(QStringLiteral("Mine!2027pass"));
        editor->extras()->toggleFavorite();
        editor->save();
        QVERIFY(editor->saving());
        // The details below the editor receive the new password through the stream, so the
        // editor's own write has come back by then. Checking remoteChange after this wait shows
        // that the echo was not taken for a foreign change.
        QVERIFY(eventually(
            [&] { return details->entryVariant().value(QStringLiteral("password")).toString() == u"Mine!2027pass"; }));
        QCOMPARE(editor->remoteChange(), QString());
        QVERIFY(eventually([&] { return vault.navigator.pages().constLast() == u"PasswordDetails"; }));

        // The texts in this copy are three changes old, yet the deletion works: the id is the
        // same. The details were the last page over the list, so their closing brings the depth to
        // 1.
        runTask(other.supa.deletePassword(stored));
        QVERIFY(eventually([&] { return vault.navigator.depth() == 1; }));
        QCOMPARE(vault.notices.lastText(), QStringLiteral("Questa voce è stata eliminata su un altro dispositivo."));
    }

    // A save over a change from elsewhere, to the five fields or to what lies beyond them,
    // pressed twice, wins; a deletion elsewhere is said.
    void editorOverwritesOnlyWhenAskedTwice_data()
    {
        QTest::addColumn<bool>("extras");
        QTest::newRow("the notes") << false;
        QTest::newRow("an address and the star") << true;
    }
    void editorOverwritesOnlyWhenAskedTwice()
    {
        QFETCH(bool, extras);
        UnlockedVault vault;
        vault.add(vault.entry(QStringLiteral("Posta")));
        const Passwords stored = openList(vault, 1)->entries().constFirst();
        OtherDevice other(vault);
        auto editor = openEditor(vault, shownEntry(stored));
        Passwords theirs = stored;
        // Either the notes or only the extras change. The second case shows that a difference
        // outside the five form fields also counts as a change from elsewhere.
        if (extras) {
            theirs.extras.urls = {QStringLiteral("mail.example.org")};
            theirs.extras.favorite = true;
        } else {
            theirs.notes = QStringLiteral("loro");
        }
        runTask(other.supa.updatePassword(stored, theirs, kVaultMaster, *vault.salt->salt()));
        QVERIFY(eventually([&] { return editor->canReload(); }));
        editor->setNotes(QStringLiteral("mie"));
        editor->save();
        QVERIFY(!editor->saving());
        // The second press goes ahead where the first only warned.
        editor->save();
        QVERIFY(editor->saving());
        QVERIFY(eventually([&] { return vault.navigator.depth() == 1; }));
        const QList<Passwords> rows
            = decryptPasswords(runTask(vault.account.supa.allPasswords()), kVaultMaster, *vault.salt->salt());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.constFirst().notes, QStringLiteral("mie"));
        // The overwrite covers the whole entry: in the extras row the other device's address and
        // star are gone again, although the form never showed them.
        QCOMPARE(rows.constFirst().extras, stored.extras);

        // Opened on what this device last saw: the stream has a newer one, then none.
        auto second = openEditor(vault, shownEntry(stored));
        QVERIFY(eventually([&] { return second->canReload(); }));
        runTask(other.supa.deletePassword(stored));
        QVERIFY(eventually([&] {
            return second->remoteChange() == QStringLiteral("Questa voce è stata eliminata su un altro dispositivo");
        }));
        QVERIFY(!second->canReload());
    }

    // No answer at all: the server stopped (nothing listens on its port any more) or a
    // port that takes the request and never answers. The editor says which, in Italian,
    // with the server's address; a save that timed out is "not known yet", never "failed".
    void editorSaysWhyNoAnswerCame_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("server stopped") << true;
        QTest::newRow("port that never answers") << false;
    }
    void editorSaysWhyNoAnswerCame()
    {
        QFETCH(bool, stopped);
        UnlockedVault vault;
        CuttableProxy proxy(vault.account.server.url);
        OtherDevice device(vault, proxy.url());
        // Set after the sign-in, which has to finish without this short limit. It makes a request
        // with no answer end after 400 ms, so the test need not wait long.
        device.client.http().setTransferTimeout(std::chrono::milliseconds(400));
        // A copy of the services with just the backend exchanged: the editor sends its requests
        // through the relay, while notices and navigation remain the vault's and can be checked
        // there.
        AppServices services = vault.services();
        services.backend = &device.client;
        vault.navigator.presentDialog(QStringLiteral("PasswordManagement"));
        PasswordEditorController editor(services);
        editor.setProvider(QStringLiteral("Posta"));
        editor.setUsername(QStringLiteral("anna"));
        editor.setPassword(QStringLiteral("Abcdef1!xy"));
        // Put together before the relay may be stopped. The notice names the address the editor
        // talks to, which is the relay's and not that of the server behind it.
        const QString server = QStringLiteral("127.0.0.1:%1").arg(proxy.url().port());
        if (stopped)
            proxy.stop();
        else
            proxy.holdAnswers("POST /rest/v1/passwords");
        editor.save();
        if (stopped) {
            QVERIFY(eventually([&] { return !editor.saving(); }));
            QCOMPARE(vault.notices.lastText(),
                QStringLiteral("Salvataggio non riuscito: Il server %1 non è raggiungibile. Controlla la "
                               "connessione e riprova.")
                    .arg(server));
        } else {
            QVERIFY(eventually([&] { return vault.notices.lastText().contains(u"non ha risposto"); }));
            QCOMPARE(vault.notices.lastText(),
                QStringLiteral("Il server %1 non ha risposto in tempo. Non sappiamo ancora se la modifica è "
                               "stata salvata: lo verifichiamo appena risponde.")
                    .arg(server));
            // Still saving, because the outcome is open: ending here would invite a second save
            // and perhaps a second row. A refused connection is different, as nothing can have
            // been stored, so that case ends with a plain failure.
            QVERIFY(editor.saving());
        }
    }

    // The write reached the server and only its answer was lost: once the server answers
    // again the editor finds the change stored, says so and closes.
    void editorFindsATimedOutSaveStored()
    {
        UnlockedVault vault;
        vault.add(vault.entry(QStringLiteral("Posta")));
        const Passwords stored = openList(vault, 1)->entries().constFirst();
        CuttableProxy proxy(vault.account.server.url);
        OtherDevice device(vault, proxy.url());
        device.client.http().setTransferTimeout(std::chrono::milliseconds(1500));
        AppServices services = vault.services();
        services.backend = &device.client;
        vault.navigator.presentDialog(
            QStringLiteral("PasswordManagement"), {{QStringLiteral("entry"), shownEntry(stored)}});
        PasswordEditorController editor(services);
        editor.setEntry(shownEntry(stored));
        // Saving an existing entry sends PATCH where a new one sends POST. The relay passes the
        // request on and keeps back the answer, so the row changes on the server while the editor
        // runs into its time limit of 1500 ms.
        proxy.holdAnswers("PATCH /rest/v1/passwords");
        editor.setNotes(QStringLiteral("salvata davvero"));
        editor.save();
        // This comes before proxy.restore(): only the PATCH answers are held, so word of the
        // stored change can still reach the editor by another way.
        QVERIFY(eventually([&] { return vault.notices.lastText() == u"La modifica è stata salvata."; }));
        QVERIFY(eventually([&] { return vault.navigator.depth() == 1; }));
        proxy.restore();
        // A new list over the vault's own connection confirms the stored note without relying on
        // the editor or the relay.
        QCOMPARE(openList(vault, 1)->entries().constFirst().notes, QStringLiteral("salvata davvero"));
    }

    // A refused deletion keeps the confirmation with the reason; a done one closes the screen.
    void detailsDelete()
    {
        UnlockedVault vault;
        Passwords gone = vault.entry(QStringLiteral("Gone"));
        // An id the vault does not have, so the server side refuses the deletion.
        gone.id = 987654321;
        auto details = openDetails(vault, gone);
        details->askDelete();
        details->confirmDelete();
        QVERIFY(eventually([&] { return !details->deleting(); }));
        // The request is over but the question stays up, so the user can retry or cancel. After a
        // success the screen closes instead.
        QVERIFY(details->deleteAsked());
        QCOMPARE(vault.notices.lastText(),
            QStringLiteral("Eliminazione non riuscita: Password non trovata o non eliminabile."));
        details->cancelDelete();
        details->close();
        QCOMPARE(vault.navigator.depth(), 1);

        vault.add(vault.entry(QStringLiteral("Posta")));
        const Passwords stored = openList(vault, 1)->entries().constFirst();
        details = openDetails(vault, stored);
        details->askDelete();
        details->confirmDelete();
        QVERIFY(eventually([&] { return vault.navigator.depth() == 1; }));
        // In the trash, so out of the list.
        const QList<Passwords> rows = runTask(vault.account.supa.allPasswords());
        // Deleting keeps the row and marks it as trashed. The mark is read here from the row as
        // stored, with no master password, while the list leaves such rows out of its total.
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.constFirst().inTrash());
        QCOMPARE(openList(vault, 0)->totalCount(), 0);
    }
};

// Supplies main() with the application object that the clipboard and the event loop need. The
// generated .moc file is included because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestVaultScreens)
#include "tst_vault_screens.moc"

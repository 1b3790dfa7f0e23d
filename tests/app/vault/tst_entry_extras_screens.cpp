// An entry's data beyond the five fields on the screens, against the real server: the
// editor keeps it, edits its addresses, custom fields, star and one-time code, and puts a
// replaced password in the history; the details open an address, reveal and copy a hidden
// field, bring a replaced password back with "Ripristina" and set the favourite star.
#include "app/vault/entry_extras_details_controller.h"
#include "app/vault/entry_extras_editor_controller.h"
#include "app/vault/entry_variant.h"
#include "app/vault/password_editor_controller.h"
#include "app/vault/vault_list_controller.h"
#include "vault_fixture.h"

#include <QClipboard>

// Exercises the extras editor, the whole password editor and the details controller. The two tests
// of the extras editor's rows need no vault and drive that controller alone. The other two add one
// entry to an unlocked vault, read it back through listed(), pass it to the controllers as a
// variant map and then judge the outcome mainly from a new listing, so what counts is what was
// stored. Saving is asynchronous, so each result is waited for by a property that the entry had
// not had before the save.
class TestEntryExtrasScreens : public QObject
{
    Q_OBJECT

    // The entry as the list has it once the stream delivered `check` true of it.
    template<typename Check> Passwords listed(UnlockedVault &vault, Check check)
    {
        // A new list controller for each call, so the entry comes from the vault and not from the
        // state of the controller under test. The outcome of the wait is dropped: if `check` never
        // holds, the caller gets the last entry seen, or a default one, and its own comparisons
        // have to fail.
        VaultListController list(vault.services());
        Passwords found;
        eventually([&] {
            // constFirst() needs a list that is not empty. Only the first entry is looked at, so
            // the vault must hold just the one entry under test.
            if (list.view() != VaultListController::Ready || list.entries().isEmpty())
                return false;
            found = list.entries().constFirst();
            return check(found);
        });
        return found;
    }

private slots:
    // QtTest calls this after each test function and each data row. The key cache is reached
    // through the class, not through a vault object, so it is cleared here and not left to the
    // vault's destruction.
    void cleanup() { EncryptionHelper::clearKeyCache(); }

    // What the editor refuses to save and what it leaves out: one address row and one
    // custom field row at a time.
    void rowsAreCheckedOnSaving_data()
    {
        // `urls` and `fieldsKept` are compared only on rows with `valid` true; the refused rows
        // just fill them in.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("fieldValue");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<int>("fieldsKept");
        QTest::newRow("another scheme") << "ftp://example.org"
                                        << ""
                                        << "" << false << QStringList() << 0;
        QTest::newRow("script") << "javascript:alert(1)"
                                << ""
                                << "" << false << QStringList() << 0;
        QTest::newRow("space inside") << "exa mple.org"
                                      << ""
                                      << "" << false << QStringList() << 0;
        QTest::newRow("trimmed") << "  https://login.example.org/a  "
                                 << ""
                                 << "" << true << QStringList {"https://login.example.org/a"} << 0;
        // Text before a colon can pass for a scheme, and "example.org" is even a well-formed
        // scheme name. The row holds that a host with a port is accepted and kept as typed.
        QTest::newRow("bare host, port") << "example.org:8443"
                                         << ""
                                         << "" << true << QStringList {"example.org:8443"} << 0;
        // The name is a single space, which counts as no name. A value would be lost without one,
        // so the row is refused and not left out.
        QTest::newRow("value without name") << ""
                                            << " "
                                            << "1234" << false << QStringList() << 0;
        // The reverse case is accepted: a name is enough for the field to be kept, with an empty
        // value.
        QTest::newRow("name without value") << ""
                                            << "Note"
                                            << "" << true << QStringList() << 1;
        QTest::newRow("empty rows") << "  "
                                    << ""
                                    << "" << true << QStringList() << 0;
    }
    void rowsAreCheckedOnSaving()
    {
        QFETCH(QString, address);
        QFETCH(QString, fieldName);
        QFETCH(QString, fieldValue);
        QFETCH(bool, valid);
        EntryExtrasEditorController extras;
        // Both rows are added even when the data leaves them blank, because the error lists are
        // read at index 0 below.
        extras.addAddress();
        extras.setAddress(0, address);
        extras.addField();
        extras.setFieldName(0, fieldName);
        extras.setFieldValue(0, fieldValue);
        QCOMPARE(extras.validate(), valid);
        const bool addressRefused = !extras.addressErrors().at(0).isEmpty();
        const bool fieldRefused = !extras.fieldErrors().at(0).isEmpty();
        // A refusal must come with a message and an accepted draft with none. For "value without
        // name" the address has no error and the field has one, so true is compared with !false.
        QCOMPARE(addressRefused || fieldRefused, !valid);
        if (valid) {
            QTEST(extras.urls(), "urls");
            // QTEST compares with the column of that name and needs the same type, hence the cast
            // of the size to int.
            QTEST(int(extras.fields().size()), "fieldsKept");
        }
        // A line shown goes once its row is right.
        extras.setAddress(0, QStringLiteral("example.org"));
        // validate() is not called again: correcting the row is enough to clear its message.
        extras.setFieldName(0, QStringLiteral("PIN"));
        QCOMPARE(extras.addressErrors().at(0), QString());
        QCOMPARE(extras.fieldErrors().at(0), QString());
    }

    // A draft differs from the stored entry only by what saving would store differently.
    void changedOnlyByWhatWouldBeSaved()
    {
        EntryExtras stored;
        stored.urls = {QStringLiteral("mail.example.org")};
        stored.fields = {{QStringLiteral("PIN"), QStringLiteral("4321"), true}};
        EntryExtrasEditorController extras;
        // Sets what changed() compares with. The spy is made afterwards, so loading the stored
        // entry does not count among the edits.
        extras.setStored(stored);
        QSignalSpy edited(&extras, &EntryExtrasEditorController::edited);
        QVERIFY(!extras.changed());
        extras.addAddress();
        extras.addField();
        // The two new rows are blank and would be left out on saving, so they make no difference.
        QVERIFY(!extras.changed());
        // The trailing space is trimmed on saving, which makes this the stored address again.
        extras.setAddress(0, QStringLiteral("mail.example.org "));
        QVERIFY(!extras.changed());
        extras.setFieldValue(0, QStringLiteral("1234"));
        QVERIFY(extras.changed());
        // Typing the old value back ends the change: changed() compares contents and does not
        // remember that an edit took place.
        extras.setFieldValue(0, QStringLiteral("4321"));
        QVERIFY(!extras.changed());
        extras.toggleFavorite();
        QVERIFY(extras.changed());
        // One signal for each call since the spy was made: two rows added, one address, two field
        // values and the star. It is sent for edits that leave changed() false too.
        QCOMPARE(edited.size(), 6);
    }

    // The editor adds, makes main and removes addresses, adds, moves, unhides and removes
    // custom fields, sets the star and replaces the one-time code; what it does not show
    // (the history) is kept.
    void theEditorEditsTheExtras()
    {
        UnlockedVault vault;
        Passwords posta = vault.entry(QStringLiteral("Posta"));
        posta.extras.urls = {QStringLiteral("mail.example.org"), QStringLiteral("old.example.org")};
        posta.extras.fields = {{QStringLiteral("PIN"), QStringLiteral("4321"), true}};
        posta.extras.totp = QStringLiteral("otpauth://totp/Posta:anna?secret=JBFHX9CSUMMI2IFV");
        posta.extras.history = {{QStringLiteral("0ld!Password"), QStringLiteral("2026-12-01T10:00:00.000Z")}};
        vault.add(posta);
        const Passwords stored = listed(vault, [](const Passwords &) { return true; });

        vault.navigator.presentDialog(QStringLiteral("PasswordManagement"), {{"entry", entryToVariant(stored)}});
        PasswordEditorController editor(vault.services());
        editor.setEntry(entryToVariant(stored));
        EntryExtrasEditorController *extras = editor.extras();
        QCOMPARE(extras->addresses(), posta.extras.urls);
        QCOMPARE(extras->fields(), posta.extras.fields);
        QVERIFY(!extras->favorite());

        extras->removeAddress(1);
        // With row 1 removed, the new address takes index 1 again, next to the main address at 0.
        extras->addAddress();
        extras->setAddress(1, QStringLiteral("file:///etc/passwd"));
        extras->addField();
        // The new field is row 1, after the PIN, and has a value but no name yet.
        extras->setFieldValue(1, QStringLiteral("Gatto"));
        editor.save();
        // The rows are checked before anything is sent, so a refused save is already over when
        // save() returns. The address and the field are both reported from the one attempt.
        QVERIFY(!editor.saving());
        QVERIFY(!extras->addressErrors().at(1).isEmpty());
        QCOMPARE(extras->fieldErrors().at(1), QStringLiteral("Inserire il nome del campo"));

        extras->setAddress(1, QStringLiteral("https://login.example.org"));
        extras->makeMainAddress(1);
        extras->setFieldName(1, QStringLiteral("Domanda"));
        // The new field goes first and pushes the PIN from row 0 to row 1. The next call therefore
        // unhides the PIN; before the move, index 1 would have been the new field.
        extras->moveField(1, 0);
        extras->setFieldHidden(1, false);
        extras->addField(); // left empty: not saved
        extras->toggleFavorite();
        editor.totp()->setText(QStringLiteral("otpauth://totp/Posta:anna?secret=GEZDGNBVGY3TQOJQ&digits=8"));
        editor.save();
        QVERIFY(editor.saving());
        // The star was off in the stored entry, so a listing with it on can only come from this
        // save.
        const Passwords saved = listed(vault, [](const Passwords &e) { return e.extras.favorite; });
        QCOMPARE(saved.extras.urls, (QStringList {"https://login.example.org", "mail.example.org"}));
        QCOMPARE(saved.extras.fields,
            (QList<CustomField> {{QStringLiteral("Domanda"), QStringLiteral("Gatto"), false},
                {QStringLiteral("PIN"), QStringLiteral("4321"), false}}));
        // The code is stored in a full form: the text entered gave the secret and 8 digits, and
        // the issuer, algorithm and period are written out beside them.
        QCOMPARE(saved.extras.totp,
            QStringLiteral(
                "otpauth://totp/Posta:anna?secret=GEZDGNBVGY3TQOJQ&issuer=Posta&algorithm=SHA1&digits=8&period=30"));
        // The password was not touched, so the save must add nothing to the history.
        QCOMPARE(saved.extras.history, posta.extras.history);
        QCOMPARE(saved.password, posta.password);
    }

    // Takes one password through a full round: the editor replaces the fixture's password, which
    // moves to the history, and the details restore it, which puts the replacement there in turn.
    // `stored` is read again after each save so that the next step starts from the current entry.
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
        // The opener passed in records the address instead of starting a browser, and reports
        // success. It holds a reference to `opened`, which is declared first so that it outlives
        // the controller.
        EntryExtrasDetailsController details(vault.services(), [&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        details.setEntry(entryToVariant(stored));
        details.openAddress(0);
        // The stored address has no scheme; https is put before it only for opening.
        QCOMPARE(opened, QList<QUrl> {QUrl(QStringLiteral("https://mail.example.org"))});

        QCOMPARE(details.fields().at(0).toMap().value("value").toString(), QStringLiteral("****"));
        details.toggleField(0);
        QCOMPARE(details.fields().at(0).toMap().value("value").toString(), QStringLiteral("4321"));
        // Handed the same entry again (the screen's other parts changed): still shown.
        details.setEntry(entryToVariant(stored));
        QCOMPARE(details.fields().at(0).toMap().value("value").toString(), QStringLiteral("4321"));
        details.copyField(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4321"));
        QCOMPARE(vault.notices.lastText(), QStringLiteral("PIN copiato: verrà rimosso dagli appunti tra 30 secondi"));
        // Moves the test's clock by the whole delay, so the clipboard is emptied without a real
        // wait.
        vault.clock->advance(SecretClipboard::defaultClearDelay);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        // The mask is as long as the text it hides: 11 stars here, 4 for the PIN above.
        QCOMPARE(details.history().at(0).toMap().value("password").toString(), QStringLiteral("***********"));
        QVERIFY(details.history().at(0).toMap().value("replacedLabel").toString().startsWith("Sostituita il "));
        QSignalSpy saved(&details, &EntryExtrasDetailsController::saved);
        details.restoreHistory(0);
        QVERIFY(eventually([&] { return saved.size() == 1; }));
        stored = listed(vault, [](const Passwords &e) { return e.password == QStringLiteral("s3cret!Pass"); });
        // The password just replaced is at the front of the history, so the newest comes first.
        QCOMPARE(stored.extras.history.front().password, QStringLiteral("Nuova!Password2"));
        QCOMPARE(entryFromVariant(saved.at(0).at(0).toMap()).password, QStringLiteral("s3cret!Pass"));

        details.setEntry(entryToVariant(stored));
        details.toggleFavorite();
        // The spy is not cleared, so the restore's signal is the first and the star's the second.
        QVERIFY(eventually([&] { return saved.size() == 2 && !details.saving(); }));
        QVERIFY(listed(vault, [](const Passwords &e) { return e.extras.favorite; }).extras.favorite);
        QCOMPARE(vault.notices.lastText(), QStringLiteral("Aggiunta ai preferiti"));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after this line.
QTEST_MAIN(TestEntryExtrasScreens)
#include "tst_entry_extras_screens.moc"

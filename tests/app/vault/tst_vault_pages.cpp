#include "../support/quick_window_driver.h"
#include "app/shell/app_root.h"
#include "app/ui/theme_palette.h"
#include "core/otp/otpauth_uri.h"
#include "core/vault/decrypt_passwords.h"
#include "vault_fixture.h"

#include <QClipboard>
#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtQml/QQmlExtensionPlugin>

#include <functional>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

// The real vault pages in the real window, over an unlocked account of the real server.
class TestVaultPages : public QObject
{
    Q_OBJECT

    ThemePalette palette {nullptr};
    std::unique_ptr<UnlockedVault> vault;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QuickWindowDriver ui {nullptr};

    int rowsShown() const
    {
        QQuickItem *list = ui.item(QStringLiteral("passwordList"));
        return list ? list->property("count").toInt() : -1;
    }

    // Delegates are not QObject children of the window: the list hands out its row.
    void clickRow(int index)
    {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(
            ui.item(QStringLiteral("passwordList")), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
        QVERIFY(row);
        QTest::mouseClick(
            window, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 3, row->height() / 2)).toPoint());
    }

    // The first shown item of the details page (delegates included) that `matches`.
    QQuickItem *detailsItem(const std::function<bool(QQuickItem *)> &matches) const
    {
        const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
            if (!item || !item->isVisible())
                return nullptr;
            if (matches(item))
                return item;
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *found = find(child))
                    return found;
            }
            return nullptr;
        };
        return find(ui.item(QStringLiteral("passwordDetails")));
    }

    // Whether the details page shows the text in one of its items.
    bool detailsShow(const QString &text) const
    {
        return detailsItem([&](QQuickItem *item) { return item->property("text").toString() == text; });
    }

    // Every visible item under `root` in the drawn tree that `wanted` picks (a repeater's
    // delegates are found here).
    static QList<QQuickItem *> drawnWhere(QQuickItem *root, const std::function<bool(QQuickItem *)> &wanted)
    {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (wanted(item))
                found << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(root);
        return found;
    }

    QList<QQuickItem *> drawnAll(const QString &objectName) const
    {
        return drawnWhere(window->contentItem(), [&](QQuickItem *item) { return item->objectName() == objectName; });
    }

    static QRectF sceneRect(QQuickItem *item) { return QRectF(item->mapToScene(QPointF(0, 0)), item->size()); }

    // The nearest Flickable around the item.
    static QQuickItem *flickableAround(QQuickItem *item)
    {
        for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->inherits("QQuickFlickable"))
                return up;
        }
        return nullptr;
    }

    void key(int keyCode, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window, Qt::Key(keyCode), modifiers);
    }

    void openWindow()
    {
        AppServices services = vault->services();
        services.palette = &palette;
        AppServices::publish(services);
        engine = std::make_unique<QQmlApplicationEngine>();
        AppRoot::prepareEngine(*engine);
        engine->load(AppRoot::mainQmlUrl());
        QCOMPARE(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ui = QuickWindowDriver(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
    }

private slots:
    void initTestCase() { AppRoot::loadFonts(); }

    void init() { vault = std::make_unique<UnlockedVault>(); }

    void cleanup()
    {
        engine.reset();
        window = nullptr;
        ui = QuickWindowDriver(nullptr);
        AppServices::publish({});
        vault.reset();
        EncryptionHelper::clearKeyCache();
    }

    // "Nuova password", then the editor by keyboard alone: the provider field has the
    // focus, Tab moves on, Enter in the password field saves; the list shows the entry.
    void addAnEntryByKeyboard()
    {
        openWindow();
        QTRY_VERIFY(ui.item(QStringLiteral("addPasswordButton")));
        ui.item(QStringLiteral("addPasswordButton"))->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(
            ui.input(QStringLiteral("providerField")) && ui.input(QStringLiteral("providerField"))->hasActiveFocus());
        ui.type(QStringLiteral("Posta"));
        QTest::keyClick(window, Qt::Key_Tab);
        ui.type(QStringLiteral("anna"));
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(ui.input(QStringLiteral("passwordField"))->hasActiveFocus());
        ui.type(QStringLiteral("Abcdef1!xy"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(vault->navigator.depth() == 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 1, 20000);
        const QList<Passwords> stored = runTask(vault->account.supa.allPasswords());
        QCOMPARE(stored.size(), 1);
    }

    // A click on a row opens its details; the copy button puts the password on the
    // clipboard; the close button closes the details.
    void openCopyAndClose()
    {
        vault->add(vault->entry(QStringLiteral("Posta")));
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 1, 20000);
        clickRow(0);
        QTRY_VERIFY(ui.item(QStringLiteral("copyPasswordButton")));
        QCOMPARE(vault->navigator.pages().constLast(), QStringLiteral("PasswordDetails"));
        ui.click(QStringLiteral("copyPasswordButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("s3cret!Pass"));
        ui.click(QStringLiteral("closeButton"));
        QTRY_COMPARE(vault->navigator.depth(), 1);
    }

    // An entry with a one-time-code secret shows its live code in the details; the copy
    // button puts the code of that second on the clipboard.
    void detailsCopyTheLiveCode()
    {
        Passwords entry = vault->entry(QStringLiteral("Banca"));
        entry.extras.totp = QStringLiteral("otpauth://totp/Banca:anna?secret=JBSWY3DPEHPK3PXP&algorithm=SHA256");
        vault->add(entry);
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 1, 20000);
        clickRow(0);
        QTRY_VERIFY(ui.item(QStringLiteral("copyCodeButton")));
        const TotpParameters parameters = parseOtpSecret(entry.extras.totp);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        ui.click(QStringLiteral("copyCodeButton"));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        // The code of the click's second, whichever side of a step's edge it fell on.
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied == totpCode(parameters, before) || copied == totpCode(parameters, after), qPrintable(copied));
        QCOMPARE(
            vault->notices.lastText(), QStringLiteral("Codice copiato: verrà rimosso dagli appunti tra 30 secondi"));
    }

    // "Controllo sicurezza" has a place in the rail, with the vault's score beside it. The
    // details of a finding, opened from the security check, close with Escape and leave
    // the check where it was, as the rail's destination and as a page pushed on top.
    void securityCheckFromTheRail()
    {
        Passwords weak = vault->entry(QStringLiteral("Posta"));
        weak.password = QStringLiteral("abc");
        vault->add(weak);
        openWindow();
        // One entry, and a weak one: nothing of the vault is sound.
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("railHealth")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(
            ui.item(QStringLiteral("railHealth"))->property("badge").toString(), QStringLiteral("0"), 20000);
        ui.click(QStringLiteral("railHealth"));
        QTRY_COMPARE(vault->navigator.pages(), QStringList {QStringLiteral("SecurityHealthScreen")});

        for (const QStringList &under : {QStringList {QStringLiteral("SecurityHealthScreen")},
                 QStringList {QStringLiteral("SecurityHealthScreen"), QStringLiteral("SecurityHealthPage")}}) {
            if (under.size() > 1)
                vault->navigator.push(QStringLiteral("SecurityHealthPage"), {}, Navigator::Instant);
            QTRY_COMPARE(vault->navigator.pages(), under);
            // A row of a section is a repeater's delegate: found in the drawn tree.
            QQuickItem *row = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(row = ui.drawnItem(QStringLiteral("issueRow")), 20000);
            row->forceActiveFocus();
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_COMPARE(vault->navigator.pages().constLast(), QStringLiteral("PasswordDetails"));
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_COMPARE(vault->navigator.pages(), under);
        }
    }

    // A lock shows the unlock screen whatever page was up: the rail's "Blocca ora", Ctrl+L
    // and the lock rules' own lock (the idle lock), each from another destination (the
    // settings page: tst_settings_pages).
    void lockShowsTheUnlockScreenFromEveryPage_data()
    {
        QTest::addColumn<QString>("railItem");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("how");
        QTest::newRow("generator, rail") << "railGenerate"
                                         << "PasswordGeneratorPage"
                                         << "rail";
        QTest::newRow("security, Ctrl+L") << "railHealth"
                                          << "SecurityHealthScreen"
                                          << "key";
        QTest::newRow("generator, idle") << "railGenerate"
                                         << "PasswordGeneratorPage"
                                         << "idle";
    }
    void lockShowsTheUnlockScreenFromEveryPage()
    {
        QFETCH(QString, railItem);
        QFETCH(QString, page);
        QFETCH(QString, how);
        openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(railItem), 20000);
        ui.click(railItem);
        QTRY_COMPARE(vault->navigator.pages(), QStringList {page});
        // The rail of the page that slid in, once the page under it is gone.
        QTRY_COMPARE(drawnAll(QStringLiteral("desktopNavRail")).size(), 1);
        if (how == u"rail")
            ui.click(QStringLiteral("railLockNow"));
        else if (how == u"key")
            key(Qt::Key_L, Qt::ControlModifier);
        else
            runTask(vault->masterPassword.lockAsConfigured());
        QTRY_VERIFY(!vault->masterPassword.unlocked());
        QTRY_COMPARE(vault->navigator.pages(), QStringList {QStringLiteral("AuthGate")});
        QTRY_VERIFY_WITH_TIMEOUT(ui.drawnItem(QStringLiteral("masterPasswordField")), 20000);
    }

    // On a narrow window the search field, the chips and the sort controls sit one under
    // the other above the list, and the search field takes clicks and filters.
    void narrowListKeepsItsRowsApart()
    {
        vault->add(vault->entry(QStringLiteral("Posta")));
        vault->add(vault->entry(QStringLiteral("Conto"), QStringLiteral("Banca")));
        vault->navigator.replaceAll(QStringLiteral("PasswordList"), {}, Navigator::Instant);
        openWindow();
        window->resize(420, 860);
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 2, 20000);
        QQuickItem *search = ui.item(QStringLiteral("searchField"));
        QQuickItem *chip = ui.item(QStringLiteral("allCategoriesChip"));
        QQuickItem *sort = ui.item(QStringLiteral("sortKeyControl"));
        QQuickItem *list = ui.item(QStringLiteral("passwordList"));
        QVERIFY(search && chip && sort && list);
        const auto top = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); };
        const auto bottom = [&](QQuickItem *item) { return top(item) + item->height(); };
        QTRY_VERIFY(search->height() > 40);
        QVERIFY2(bottom(search) <= top(chip), qPrintable(QString::number(bottom(search))));
        QVERIFY(bottom(chip) <= top(sort));
        QVERIFY(bottom(sort) <= top(list));
        ui.fill(QStringLiteral("searchField"), QStringLiteral("con"));
        QTRY_COMPARE(rowsShown(), 1);
    }

    // The search box's clear button, on both forms of the list: shown only while there is
    // text, it empties the box (the rows come back) and the typing stays in it.
    void searchClearButton_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("field");
        QTest::newRow("wide") << QSize(1280, 800) << "searchInput";
        QTest::newRow("narrow") << QSize(420, 860) << "searchField";
    }
    void searchClearButton()
    {
        QFETCH(QSize, size);
        QFETCH(QString, field);
        vault->add(vault->entry(QStringLiteral("Posta")));
        vault->add(vault->entry(QStringLiteral("Conto"), QStringLiteral("Banca")));
        // The narrow list is the bar's vault; the wide one is the session gate's end.
        if (!Navigator::isWide(size.width()))
            vault->navigator.replaceAll(QStringLiteral("PasswordList"), {}, Navigator::Instant);
        openWindow();
        window->resize(size);
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 2, 20000);
        QTRY_VERIFY(ui.item(field));
        QVERIFY(!ui.item(QStringLiteral("searchClear")));
        key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->inherits("QQuickTextInput"));
        ui.type(QStringLiteral("con"));
        QTRY_COMPARE(rowsShown(), 1);
        QTRY_VERIFY(ui.item(QStringLiteral("searchClear")));
        ui.click(QStringLiteral("searchClear"));
        QTRY_COMPARE(rowsShown(), 2);
        QVERIFY(!ui.item(QStringLiteral("searchClear")));
        QQuickItem *typing = window->activeFocusItem();
        QVERIFY(typing && typing->inherits("QQuickTextInput"));
        QCOMPARE(typing->property("text").toString(), QString());
        // The focus stayed: what comes next is typed into the box.
        ui.type(QStringLiteral("pos"));
        QTRY_COMPARE(rowsShown(), 1);
    }

    // Details, "Modifica password", a new provider, "Aggiorna Password": the details come
    // back with the new provider and every field.
    void detailsAfterAnEdit()
    {
        vault->add(vault->entry(QStringLiteral("Posta")));
        openWindow();
        window->resize(1280, 800);
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 1, 20000);
        clickRow(0);
        QTRY_VERIFY(ui.item(QStringLiteral("editButton")));
        ui.click(QStringLiteral("editButton"));
        QTRY_VERIFY(ui.input(QStringLiteral("providerField")));
        // Covered once the editor has slid in.
        QTRY_VERIFY(!ui.item(QStringLiteral("copyUsernameButton")));
        ui.fill(QStringLiteral("providerField"), QStringLiteral(" certificata"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(vault->navigator.pages().constLast(), QStringLiteral("PasswordDetails"), 20000);
        QTRY_VERIFY(!ui.item(QStringLiteral("passwordManagement")));
        QTRY_VERIFY(ui.item(QStringLiteral("copyUsernameButton")));
        QVERIFY(ui.item(QStringLiteral("copyPasswordButton")));
        QTRY_VERIFY_WITH_TIMEOUT(detailsShow(QStringLiteral("Posta certificata")), 20000);
    }

    // The editor's rows beyond the five fields in a narrow window, where they lie below
    // the fold: "Aggiungi indirizzo" and an address, "Aggiungi campo" with a name, a value
    // and "Nascosto", the star; "Aggiorna Password" saves them with the entry.
    void editorAddsAnAddressAFieldAndTheStar()
    {
        Passwords posta = vault->entry(QStringLiteral("Posta"));
        posta.extras.urls = {QStringLiteral("old.example.org")};
        vault->add(posta);
        openWindow();
        window->resize(420, 860);
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 1, 20000);
        clickRow(0);
        QTRY_VERIFY(ui.item(QStringLiteral("editButton")));
        ui.click(QStringLiteral("editButton"));
        QTRY_VERIFY(ui.item(QStringLiteral("addAddressButton")));
        // Covered once the editor has slid in.
        QTRY_VERIFY(!ui.item(QStringLiteral("copyUsernameButton")));
        ui.click(QStringLiteral("addAddressButton"));
        // A row just added takes the keyboard.
        QTRY_VERIFY(
            ui.input(QStringLiteral("addressField1")) && ui.input(QStringLiteral("addressField1"))->hasActiveFocus());
        ui.type(QStringLiteral("mail.example.org"));
        ui.click(QStringLiteral("addFieldButton"));
        QTRY_VERIFY(ui.input(QStringLiteral("fieldName0")) && ui.input(QStringLiteral("fieldName0"))->hasActiveFocus());
        ui.type(QStringLiteral("PIN"));
        ui.click(QStringLiteral("fieldValue0"));
        ui.type(QStringLiteral("1234"));
        ui.click(QStringLiteral("fieldHiddenSwitch0"));
        ui.click(QStringLiteral("editorFavoriteButton"));
        ui.click(QStringLiteral("saveButton"));
        QTRY_COMPARE_WITH_TIMEOUT(vault->navigator.pages().constLast(), QStringLiteral("PasswordDetails"), 20000);
        const QList<Passwords> stored
            = decryptPasswords(runTask(vault->account.supa.allPasswords()), kVaultMaster, *vault->salt->salt());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.constFirst().extras.urls, (QStringList {"old.example.org", "mail.example.org"}));
        const QList<CustomField> pin {{QStringLiteral("PIN"), QStringLiteral("1234"), true}};
        QCOMPARE(stored.constFirst().extras.fields, pin);
        QVERIFY(stored.constFirst().extras.favorite);
        // The details under the editor show what was saved beyond the five fields too.
        QTRY_VERIFY(!ui.item(QStringLiteral("passwordManagement")));
        QTRY_VERIFY_WITH_TIMEOUT(detailsShow(QStringLiteral("mail.example.org")), 20000);
        QVERIFY(detailsShow(QStringLiteral("PIN")));
        // The rows that came while the editor covered the details are divided as usual.
        QQuickItem *first
            = detailsItem([](QQuickItem *item) { return item->property("value").toString() == u"old.example.org"; });
        QVERIFY(first);
        QTRY_VERIFY(first->property("dividerBelow").toBool());
    }

    // The unlocked home follows the window's width live: the dashboard with the bottom bar
    // below 1000 logical pixels, the vault list with the rail from there on; the rail and
    // the bar move between destinations, and the list keeps them.
    void homeFollowsTheWindowWidth()
    {
        vault->add(vault->entry(QStringLiteral("Posta")));
        vault->navigator.replaceAll(QStringLiteral("UnlockedHome"), {}, Navigator::Instant);
        openWindow();
        window->resize(420, 860);
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("homepage")), 20000);
        QVERIFY(ui.item(QStringLiteral("centerAddButton")));
        QVERIFY(!ui.item(QStringLiteral("desktopNavRail")));

        window->resize(1280, 800);
        QTRY_VERIFY(ui.item(QStringLiteral("passwordListDesktop")));
        QTRY_VERIFY(ui.item(QStringLiteral("desktopNavRail")));
        QVERIFY(!ui.item(QStringLiteral("homepage")));
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 1, 20000);

        ui.click(QStringLiteral("railGenerate"));
        QTRY_COMPARE(vault->navigator.pages(), QStringList {"PasswordGeneratorPage"});
        QTRY_VERIFY(ui.item(QStringLiteral("desktopNavRail")));
        window->resize(420, 860);
        QQuickItem *barVault = nullptr;
        QTRY_VERIFY((barVault = ui.drawnItem(QStringLiteral("navBarVault"))));
        QTRY_VERIFY(!ui.item(QStringLiteral("desktopNavRail")));

        // The bar's vault: the narrow list, with the bar.
        QTest::mouseClick(window, Qt::LeftButton, {},
            barVault->mapToScene(QPointF(barVault->width() / 2, barVault->height() / 2)).toPoint());
        QTRY_COMPARE(vault->navigator.pages(), QStringList {"PasswordList"});
        QTRY_VERIFY(ui.item(QStringLiteral("passwordListMobile")));
        QTRY_VERIFY(ui.item(QStringLiteral("centerAddButton")));
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 1, 20000);
    }

    // A new entry by keyboard alone: Ctrl+N opens the editor, Return in the notes starts a
    // new line, Ctrl+Return saves. The seven categories wrap inside the panel, at either
    // width, and Tab to the last one keeps it in view.
    void editorByKeyboardWithMultiLineNotes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("narrow") << QSize(420, 860);
    }

    void editorByKeyboardWithMultiLineNotes()
    {
        QFETCH(QSize, size);
        openWindow();
        window->resize(size);
        QTRY_VERIFY_WITH_TIMEOUT(vault->masterPassword.unlocked() && ui.item(QStringLiteral("pageStack")), 20000);
        QTest::qWait(200);
        key(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(
            ui.input(QStringLiteral("providerField")) && ui.input(QStringLiteral("providerField"))->hasActiveFocus());
        ui.type(QStringLiteral("Posta"));
        key(Qt::Key_Tab);
        ui.type(QStringLiteral("anna"));
        key(Qt::Key_Tab);
        ui.type(QStringLiteral("Abcdef1!xy"));

        QQuickItem *panel = nullptr;
        for (QQuickItem *up = ui.item(QStringLiteral("providerField")); up && !panel; up = up->parentItem()) {
            if (up->property("glow").isValid())
                panel = up;
        }
        QVERIFY(panel);
        const QList<QQuickItem *> chips = drawnAll(QStringLiteral("categoryChip"));
        QCOMPARE(chips.size(), 7);
        // Side by side within the panel's width (the form scrolls up and down).
        for (QQuickItem *chip : chips) {
            QVERIFY2(sceneRect(chip).left() >= sceneRect(panel).left()
                    && sceneRect(chip).right() <= sceneRect(panel).right(),
                qPrintable(chip->property("label").toString()));
        }
        const QRectF inWindow(QPointF(0, 0), QSizeF(window->size()));
        QQuickItem *last = chips.constLast();
        last->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(inWindow.contains(sceneRect(last)));
        // The save button stays in view, whatever the form scrolled to.
        QVERIFY(inWindow.contains(sceneRect(ui.item(QStringLiteral("saveButton")))));

        // Pasted lines stay lines (a Windows text's CR LF too); typed ones as well.
        QGuiApplication::clipboard()->setText(QStringLiteral("Sportello\r\nvia Roma"));
        ui.fill(QStringLiteral("notesField"), QString());
        key(Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(
            ui.input(QStringLiteral("notesField"))->property("text").toString(), QStringLiteral("Sportello\nvia Roma"));
        key(Qt::Key_A, Qt::ControlModifier);
        ui.type(QStringLiteral("PIN"));
        key(Qt::Key_Return);
        ui.type(QStringLiteral("1234"));
        QCOMPARE(ui.input(QStringLiteral("notesField"))->property("text").toString(), QStringLiteral("PIN\n1234"));
        key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(vault->navigator.depth() == 1, 20000);
        const QList<Passwords> stored
            = decryptPasswords(runTask(vault->account.supa.allPasswords()), kVaultMaster, *vault->salt->salt());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.constFirst().notes, QStringLiteral("PIN\n1234"));
    }

    // Escape on an untouched editor closes it; on a changed draft it asks, and only
    // "Scarta" drops the draft.
    void escapeAsksBeforeDroppingADraft()
    {
        openWindow();
        QTRY_VERIFY(ui.item(QStringLiteral("addPasswordButton")));
        ui.click(QStringLiteral("addPasswordButton"));
        QTRY_VERIFY(
            ui.input(QStringLiteral("providerField")) && ui.input(QStringLiteral("providerField"))->hasActiveFocus());
        key(Qt::Key_Escape);
        QTRY_COMPARE(vault->navigator.depth(), 1);
        QTRY_VERIFY(!ui.item(QStringLiteral("passwordManagement")));

        ui.click(QStringLiteral("addPasswordButton"));
        QTRY_VERIFY(
            ui.input(QStringLiteral("providerField")) && ui.input(QStringLiteral("providerField"))->hasActiveFocus());
        ui.type(QStringLiteral("Posta"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(ui.item(QStringLiteral("keepEditingButton")));
        ui.click(QStringLiteral("keepEditingButton"));
        QTRY_VERIFY(!ui.item(QStringLiteral("keepEditingButton")));
        QCOMPARE(vault->navigator.depth(), 2);
        ui.click(QStringLiteral("closeButton"));
        QTRY_VERIFY(ui.item(QStringLiteral("discardDraftButton")));
        ui.click(QStringLiteral("discardDraftButton"));
        QTRY_COMPARE(vault->navigator.depth(), 1);
        QVERIFY(runTask(vault->account.supa.allPasswords()).isEmpty());
    }

    // Ctrl+F finds the search box, Escape empties a filled one first; Ctrl+C and Ctrl+B copy
    // the focused row's password and username; F1 lists the shortcuts; Ctrl+L locks.
    void shortcutsOnTheList()
    {
        vault->add(vault->entry(QStringLiteral("Posta")));
        vault->add(vault->entry(QStringLiteral("Conto"), QStringLiteral("Banca")));
        openWindow();
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 2, 20000);
        key(Qt::Key_F, Qt::ControlModifier);
        QQuickItem *search = ui.item(QStringLiteral("searchInput"));
        QTRY_VERIFY(search->hasActiveFocus());
        ui.type(QStringLiteral("con"));
        QTRY_COMPARE(rowsShown(), 1);
        key(Qt::Key_Escape);
        QTRY_COMPARE(rowsShown(), 2);
        QCOMPARE(search->property("text").toString(), QString());

        ui.item(QStringLiteral("passwordList"))->forceActiveFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(ui.item(QStringLiteral("passwordList")), "incrementCurrentIndex");
        key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("s3cret!Pass"));
        QCOMPARE(
            vault->notices.lastText(), QStringLiteral("Password copiata: verrà rimossa dagli appunti tra 30 secondi"));
        key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("anna"));

        key(Qt::Key_F1);
        QTRY_VERIFY(ui.item(QStringLiteral("shortcutSheet")));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!ui.item(QStringLiteral("shortcutSheet")));
        key(Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(!vault->masterPassword.unlocked());
    }

    // The category cards past the right edge come into view by the mouse wheel and by Tab.
    void categoryCardsScrollByWheelAndTab()
    {
        for (const char *category : {"Login", "Email", "Social", "Lavoro", "Banca", "Wifi", "Altro"})
            vault->add(vault->entry(QString::fromLatin1(category), QString::fromLatin1(category)));
        openWindow();
        window->resize(1280, 800);
        QTRY_COMPARE_WITH_TIMEOUT(rowsShown(), 7, 20000);
        QQuickItem *first = ui.item(QStringLiteral("allCategoriesCard"));
        QVERIFY(first);
        QQuickItem *strip = flickableAround(first);
        QVERIFY(strip);
        QTRY_VERIFY(strip->property("contentWidth").toReal() > strip->width());
        const QPointF over = strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2));
        QWheelEvent wheel(over, window->mapToGlobal(over.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
        QTRY_VERIFY(strip->property("contentX").toReal() > 0);

        strip->setProperty("contentX", 0);
        QList<QQuickItem *> cards
            = drawnWhere(strip, [](QQuickItem *item) { return item->property("countText").isValid(); });
        std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
        QCOMPARE(cards.size(), 8);
        QQuickItem *last = cards.constLast();
        QVERIFY(!sceneRect(strip).contains(sceneRect(last)));
        last->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(sceneRect(strip).contains(sceneRect(last)));
    }
};

QTEST_MAIN(TestVaultPages)
#include "tst_vault_pages.moc"

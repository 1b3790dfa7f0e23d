#include "../support/quick_window_driver.h"
#include "../support/signed_in_device.h"
#include "app/data/data_command_inbox.h"
#include "app/shell/app_root.h"
#include "app/state/autostart_notifier.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/saved_accounts_notifier.h"
#include "app/state/saved_accounts_storage.h"
#include "app/state/theme_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/ui/theme_palette.h"
#include "core/io/backup_file.h"
#include "platform/linux/xdg_autostart.h"

#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <functional>

// The QML module is linked statically, so its plugin has to be imported explicitly for the engine
// to find it.
Q_IMPORT_QML_PLUGIN(VelandraPlugin)

// Settings and the account sheet in the real window over real accounts, by keyboard.
class TestSettingsPages : public QObject
{
    Q_OBJECT

    ThemePalette m_palette {nullptr};
    QTemporaryDir m_config;
    std::unique_ptr<SignedInDevice> m_device;
    std::unique_ptr<SavedAccountsNotifier> m_saved;
    std::unique_ptr<IconPreferencesNotifier> m_icons;
    std::unique_ptr<AutostartNotifier> m_autostart;
    std::unique_ptr<ThemeNotifier> m_theme;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Owned by m_engine, and valid only as long as the engine lives.
    QQuickWindow *m_window = nullptr;
    QuickWindowDriver m_ui {nullptr};

    void openWindow(const QString &page, int width)
    {
        AppServices services = m_device->services();
        services.palette = &m_palette;
        services.savedAccounts = m_saved.get();
        services.iconPreferences = m_icons.get();
        services.autostart = m_autostart.get();
        services.theme = m_theme.get();
        AppServices::publish(services);
        m_device->navigator.replaceAll(page, {}, Navigator::Instant);
        m_engine = std::make_unique<QQmlApplicationEngine>();
        AppRoot::prepareEngine(*m_engine);
        m_engine->load(AppRoot::mainQmlUrl());
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        m_ui = QuickWindowDriver(m_window);
        m_window->resize(width, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->requestActivate();
    }

    // Waits for the item, gives it the focus directly and presses Return, so callers do not depend
    // on the tab order.
    void press(const QString &objectName)
    {
        QTRY_VERIFY(m_ui.item(objectName));
        m_ui.item(objectName)->forceActiveFocus();
        QTest::keyClick(m_window, Qt::Key_Return);
    }

private slots:
    void initTestCase() { AppRoot::loadFonts(); }

    void init()
    {
        m_device = std::make_unique<SignedInDevice>();
        m_saved = std::make_unique<SavedAccountsNotifier>(
            m_device->account.client, std::make_unique<SavedAccountsStorage>(createStorageService()));
        m_icons = std::make_unique<IconPreferencesNotifier>(createStorageService());
        m_autostart = std::make_unique<AutostartNotifier>(
            createStorageService(), std::make_shared<XdgAutostart>(m_config.path(), QStringLiteral("/opt/velandra")));
        m_device->registerAndUnlock(QStringLiteral("Finestra-2026!"));
        m_theme = std::make_unique<ThemeNotifier>(m_device->account.client);
    }

    void cleanup()
    {
        m_engine.reset();
        m_window = nullptr;
        m_ui = QuickWindowDriver(nullptr);
        AppServices::publish({});
        m_autostart.reset();
        m_theme.reset();
        m_icons.reset();
        // A capture still storing its account would write the list back after it is deleted.
        runTask(m_saved->settled());
        m_saved.reset();
        m_device.reset();
        runTask(createStorageService()->deleteKey(QStringLiteral("SAVED_ACCOUNTS")));
    }

    // Locked while the settings page is up (Ctrl+L here, the idle lock alike): the unlock
    // screen, not the settings of a locked vault.
    void lockLeavesForTheUnlockScreen()
    {
        openWindow(QStringLiteral("SettingsPage"), 1280);
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.item(QStringLiteral("idleLockRow")), 20000);
        QTest::keyClick(m_window, Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(!m_device->masterPassword.unlocked());
        QTRY_COMPARE(m_device->navigator.pages(), QStringList {QStringLiteral("AuthGate")});
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.drawnItem(QStringLiteral("masterPasswordField")), 20000);
    }

    // The drop-down rows read whole on a narrow window too: there the drop-down goes under
    // the text instead of cutting the title and description short.
    void choiceRowsReadWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 420;
        QTest::newRow("wide") << 1280;
    }
    void choiceRowsReadWhole()
    {
        QFETCH(int, width);
        openWindow(QStringLiteral("SettingsPage"), width);
        for (const QString &name : {QStringLiteral("idleLockRow"), QStringLiteral("clipboardClearRow")}) {
            QQuickItem *row = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((row = m_ui.item(name)), 20000);
            QTRY_VERIFY(row->width() > 0);
            int texts = 0;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (!item->isVisible())
                    return;
                if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
                    ++texts;
                    QVERIFY2(!item->property("truncated").toBool(), qPrintable(item->property("text").toString()));
                }
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(row);
            QVERIFY(texts >= 2);
            QVERIFY2(row->mapToScene(QPointF(row->width(), 0)).x() <= width, qPrintable(name));
        }
    }

    // The two widths lie on either side of the limit: at 999 the row is shown, at 1000 it is not.
    void signOutRowOnlyOnNarrowWindows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        QTest::newRow("999") << 999 << true;
        QTest::newRow("1000") << 1000 << false;
    }

    void signOutRowOnlyOnNarrowWindows()
    {
        QFETCH(int, width);
        QFETCH(bool, shown);
        openWindow(QStringLiteral("SettingsPage"), width);
        // Waits for a row present at both widths, so that a null sign-out row means it is absent
        // and not merely still loading.
        QTRY_VERIFY(m_ui.item(QStringLiteral("deleteAccountRow")));
        QCOMPARE(m_ui.item(QStringLiteral("signOutRow")) != nullptr, shown);
    }

    // Back from the security check, and after confirming a theme, the rows are all there
    // again (they used to stay hidden until another destination was chosen).
    void rowsComeBackAfterAPageOnTop_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("back");
        QTest::addColumn<int>("width");
        // On wide windows the security check is the rail's destination, not a page on top.
        QTest::newRow("security check, back arrow") << "securityHealthRow"
                                                    << "backButton" << 999;
        QTest::newRow("theme choice, confirmed") << "themeRow"
                                                 << "confirmThemeButton" << 1280;
    }
    void rowsComeBackAfterAPageOnTop()
    {
        QFETCH(QString, row);
        QFETCH(QString, back);
        QFETCH(int, width);
        openWindow(QStringLiteral("SettingsPage"), width);
        press(row);
        QTRY_COMPARE(m_device->navigator.depth(), 2);
        // Covered once the page on top has slid in.
        QTRY_VERIFY(!m_ui.item(QStringLiteral("renameRow")));
        press(back);
        QTRY_COMPARE(m_device->navigator.depth(), 1);
        for (const char *name : {"renameRow", "deleteAccountRow", "securityHealthRow", "themeRow"})
            QTRY_VERIFY2(m_ui.item(QString::fromLatin1(name)), name);
    }

    // The popup's shortcut row shows only where a tray runs; tapped, it takes the next
    // combination pressed (not the modifiers alone), and Escape leaves it as it was.
    void popupShortcutRowByKeyboard()
    {
        openWindow(QStringLiteral("SettingsPage"), 1200);
        QTRY_VERIFY(m_ui.item(QStringLiteral("deleteAccountRow")));
        QVERIFY(!m_ui.item(QStringLiteral("popupShortcutRow")));
        m_device->tray.reportPopupShortcut(QStringLiteral("Ctrl+Alt+V"), true, {});
        QTRY_VERIFY(m_ui.item(QStringLiteral("popupShortcutRow")));

        QSignalSpy requests(&m_device->tray, &TrayWindowNotifier::popupShortcutChangeRequested);
        press(QStringLiteral("popupShortcutRow"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTest::keyClick(m_window, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(requests.size(), 0);

        press(QStringLiteral("popupShortcutRow"));
        QTest::keyClick(m_window, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyClick(m_window, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.constFirst().at(0).toInt(), int(Qt::Key_K));
        QCOMPARE(requests.constFirst().at(1).toInt(), int(Qt::ControlModifier | Qt::ShiftModifier));
    }

    // Rename, then delete the account, without the mouse.
    void renameThenDeleteByKeyboard()
    {
        openWindow(QStringLiteral("SettingsPage"), 1200);
        press(QStringLiteral("renameRow"));
        QTRY_VERIFY(m_ui.input(QStringLiteral("renameField")));
        QCOMPARE(
            m_ui.item(QStringLiteral("renameTitle"))->property("text").toString(), QStringLiteral("Modifica username"));
        // Typed at once: the field has the focus as the dialog opens.
        QTRY_VERIFY(m_ui.input(QStringLiteral("renameField"))->hasActiveFocus());
        m_ui.type(QStringLiteral("Bianca"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ui.item(QStringLiteral("renameField")), 10000);
        QTRY_COMPARE(m_ui.item(QStringLiteral("renameRow"))->property("subtitle").toString(), QStringLiteral("Bianca"));

        press(QStringLiteral("deleteAccountRow"));
        QTRY_VERIFY(m_ui.input(QStringLiteral("deleteConfirmationField")));
        QTRY_VERIFY(m_ui.input(QStringLiteral("deleteConfirmationField"))->hasActiveFocus());
        m_ui.type(QStringLiteral("ELIMINA"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_device->navigator.pages(), QStringList {QStringLiteral("AuthGate")}, 15000);
        QVERIFY(!m_device->account.client.auth().currentSession());
    }

    // A command-line backup: the sheet's "Continua", the password twice and Enter write the
    // named file, and the sheet goes with the dialog.
    void commandLineBackupByKeyboard()
    {
        Passwords entry;
        entry.provider = QStringLiteral("Posta");
        entry.username = QStringLiteral("anna");
        entry.password = QStringLiteral("segreta");
        entry.category = QStringLiteral("Email");
        runTask(m_device->account.supa.insertPassword(entry, QStringLiteral("Finestra-2026!"), *m_device->salt.salt()));
        const QString path = m_config.filePath(QStringLiteral("vault.vbackup"));
        openWindow(QStringLiteral("SettingsPage"), 1200);
        m_device->navigator.presentDialog(QStringLiteral("DataCommandSheet"),
            DataCommandInbox::sheetProperties(DataCommand {DataCommand::Export, path, QString()}));
        QTRY_VERIFY(m_ui.item(QStringLiteral("commandContinueButton")));
        QTRY_VERIFY(m_ui.item(QStringLiteral("commandContinueButton"))->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(m_ui.input(QStringLiteral("backupPasswordField")));
        QTRY_VERIFY(m_ui.input(QStringLiteral("backupPasswordField"))->hasActiveFocus());
        // The dialog stands in the sheet's place, not over it.
        QVERIFY(!m_ui.item(QStringLiteral("commandContinueButton")));
        m_ui.type(QStringLiteral("una frase lunga"));
        // Tab reaches the repeated password, not the first field's visibility toggle.
        QTest::keyClick(m_window, Qt::Key_Tab);
        QTRY_VERIFY(m_ui.input(QStringLiteral("backupConfirmationField"))->hasActiveFocus());
        m_ui.type(QStringLiteral("una frase lunga"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 15000);
        QTRY_VERIFY(!m_device->navigator.dialogShown());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<Passwords> read = backup_file::read(file.readAll(), QStringLiteral("una frase lunga"));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().password, entry.password);

        // And back, into a vault that lost the entry: the backup's password is typed as soon
        // as it is asked for.
        runTask(m_device->account.supa.deletePassword(runTask(m_device->account.supa.allPasswords()).constFirst()));
        m_device->navigator.presentDialog(QStringLiteral("DataCommandSheet"),
            DataCommandInbox::sheetProperties(DataCommand {DataCommand::Import, path, QString()}));
        QTRY_VERIFY(m_ui.item(QStringLiteral("commandContinueButton")));
        QTRY_VERIFY(m_ui.item(QStringLiteral("commandContinueButton"))->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(m_ui.input(QStringLiteral("backupPasswordField")));
        QTRY_VERIFY(m_ui.input(QStringLiteral("backupPasswordField"))->hasActiveFocus());
        m_ui.type(QStringLiteral("una frase lunga"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.item(QStringLiteral("importSummary")), 15000);
        // Return imports what the preview shows, then closes the report.
        QTRY_VERIFY(m_ui.item(QStringLiteral("importRunButton"))->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_ui.item(QStringLiteral("importCloseButton")), 15000);
        QTRY_VERIFY(m_ui.item(QStringLiteral("importCloseButton"))->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(!m_device->navigator.dialogShown());
    }

    // "Esporta in CSV" by keyboard: the save dialog offers a name, a new one typed over it is
    // the file written, and an existing file is replaced only after the question.
    void csvExportToATypedNewName()
    {
        const QString path = m_config.filePath(QStringLiteral("anna-export.csv"));
        openWindow(QStringLiteral("SettingsPage"), 1200);
        const auto exportTo = [&](const QString &typed) {
            press(QStringLiteral("csvExportRow"));
            // The dialog's first frame can take a while on a loaded machine.
            QTRY_VERIFY_WITH_TIMEOUT(m_ui.input(QStringLiteral("confirmationWordField")), 15000);
            QTRY_VERIFY(m_ui.input(QStringLiteral("confirmationWordField"))->hasActiveFocus());
            m_ui.type(QStringLiteral("ESPORTA"));
            QTest::keyClick(m_window, Qt::Key_Return);
            QTRY_VERIFY(m_ui.input(QStringLiteral("fileChooserNameField")));
            QQuickItem *name = m_ui.input(QStringLiteral("fileChooserNameField"));
            QTRY_VERIFY(name->hasActiveFocus());
            QVERIFY(name->property("text").toString().startsWith(QStringLiteral("velandra-export-")));
            QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
            m_ui.type(typed);
            QTest::keyClick(m_window, Qt::Key_Return);
        };
        exportTo(m_config.filePath(QStringLiteral("anna-export")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 15000);
        QTRY_VERIFY(!m_ui.item(QStringLiteral("fileChooserNameField")));

        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("vecchio");
        old.close();
        exportTo(path);
        QTRY_VERIFY(m_ui.item(QStringLiteral("fileChooserReplaceQuestion")));
        QCOMPARE(QFileInfo(path).size(), qint64(7));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() != 7, 15000);
    }

    // The sheet: the current account first, Tab to the other one, Enter switches to it.
    void accountSheetByKeyboard()
    {
        // Kept before the second sign-in, which changes the client's current user.
        const QString first = m_device->account.userId();
        ServerAccount second;
        second.register_();
        // Signs in through the device's own client, so that m_saved captures the second account
        // too.
        runTask(m_device->account.client.auth().signInWithPassword(second.email, second.password));
        QTRY_COMPARE_WITH_TIMEOUT(m_saved->accounts().size(), qsizetype(2), 10000);
        openWindow(QStringLiteral("SettingsPage"), 1200);
        m_device->navigator.presentDialog(QStringLiteral("AccountSwitcherSheet"));
        // The rows are a repeater's delegates: items of the scene, not children.
        QTRY_VERIFY(m_ui.drawnItem(QStringLiteral("accountRow1")));
        // Row 0 is now the second account, the current one, and row 1 is the first. Tab and Return
        // must therefore bring back the id kept in first.
        QTRY_VERIFY(m_ui.drawnItem(QStringLiteral("accountRow0"))->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Tab);
        QTRY_VERIFY(m_ui.drawnItem(QStringLiteral("accountRow1"))->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_device->account.client.auth().currentUser()->id, first, 15000);
        QTRY_VERIFY(!m_device->navigator.dialogShown());
    }
};

// Unlike the tests without windows, this one needs a GUI application object.
QTEST_MAIN(TestSettingsPages)
#include "tst_settings_pages.moc"

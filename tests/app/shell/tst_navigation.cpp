/*
 * Exercises the navigation stack at three levels: the Navigator alone, the ShellController that
 * turns destinations into stack changes, and the real window that draws the result. Calls that
 * open a page return a route id, and popTo, contains and the signals identify a page by that id
 * rather than by its name. The controller cases read what happened from the navigator's signals
 * and page list, so they need no window. The last case loads the application's QML and polls its
 * two stack views until they match the navigator.
 */
#include "../support/drawing_services.h"
#include "app/shell/app_root.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/shell/shell_controller.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// The plugin is linked statically, so without this reference its QML types would not be available
// to the engine.
Q_IMPORT_QML_PLUGIN(VelandraPlugin)

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void stackOperations()
    {
        Navigator nav(nullptr);
        const int root = nav.replaceAll(QStringLiteral("LoadingView"));
        QVERIFY(!nav.pop()); // the root page stays
        const int details = nav.presentDialog(QStringLiteral("Details"));
        const int editor = nav.push(QStringLiteral("Editor"));
        // Dialogs share one ordered list with pages, bottom first. A page pushed above a dialog
        // does not hide it from dialogShown.
        QCOMPARE(nav.pages(), (QStringList {"LoadingView", "Details", "Editor"}));
        QVERIFY(nav.dialogShown());

        // Closing a dialog closes what was opened on top of it as well.
        QSignalSpy popped(&nav, &Navigator::popped);
        QVERIFY(nav.popTo(details));
        // popped is emitted once for each route removed, from the top down: first the editor, then
        // the dialog that popTo named. The named route is removed too, not kept as the new top.
        QCOMPARE(popped.size(), 2);
        QCOMPARE(popped.at(0).at(0).toInt(), editor);
        QCOMPARE(popped.at(1).at(1).toBool(), true);
        QVERIFY(!nav.contains(details));
        // The id went with its route, so asking for it again is refused and the root page is left
        // in place.
        QVERIFY(!nav.popTo(details));
        QVERIFY(nav.contains(root));

        // Replacing the stack leaves only the destination, with a new route id.
        nav.push(QStringLiteral("Other"));
        const int vault = nav.replaceAll(QStringLiteral("Vault"));
        QCOMPARE(nav.pages(), QStringList {"Vault"});
        QVERIFY(!nav.contains(root));
        // An id kept from the old stack must not match the new root page, or a late popTo or
        // contains would act on the wrong route.
        QVERIFY(vault != root);
        QVERIFY(!nav.dialogShown());
    }

    // A page opened to pick something hands its result to the route that opened it; a
    // page closed otherwise returns nothing.
    void pickerReturnsItsResult()
    {
        Navigator nav(nullptr);
        nav.replaceAll(QStringLiteral("Home"));
        const int picker = nav.push(QStringLiteral("Generator"));
        QSignalSpy results(&nav, &Navigator::resultReturned);
        QVERIFY(nav.popWithResult(QStringLiteral("Abc1!defgh")));
        QCOMPARE(results.size(), 1);
        // The signal carries the id that push returned, so an opener can tell its own picker's
        // answer from that of another page.
        QCOMPARE(results.at(0).at(0).toInt(), picker);
        QCOMPARE(results.at(0).at(1).toString(), QStringLiteral("Abc1!defgh"));
        QCOMPARE(nav.pages(), QStringList {"Home"});

        nav.push(QStringLiteral("Generator"));
        QVERIFY(nav.pop());
        QVERIFY(!nav.popWithResult(QStringLiteral("x"))); // the root page stays
        // Still only the result of the first picker: neither the plain pop nor the refused
        // popWithResult emitted another.
        QCOMPARE(results.size(), 1);
    }

    // The desktop form of a screen from 1000 logical pixels on, the mobile one below.
    void wideFromOneThousandPixels()
    {
        QVERIFY(!Navigator::isWide(999));
        // The fraction counts: rounding the width first would turn 999.5 into 1000 and switch to
        // the wide form too early.
        QVERIFY(!Navigator::isWide(999.5));
        QVERIFY(Navigator::isWide(1000));
    }

    // The bar slides a later destination in from the right and an earlier one from the
    // left; the rail does the same vertically, and its vault is the session gate. The
    // current destination goes nowhere.
    void destinationsSlideByTheirPlace_data()
    {
        // The flag picks openFromRail or openFromBar. A row with no page name expects no
        // navigation, and its transition of -1 is never compared.
        QTest::addColumn<bool>("rail");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("transition");
        using S = ShellController;
        // The bar has separate places for home and vault, so its vault opens PasswordList and its
        // home opens AuthGate. The rail rows expect AuthGate for the vault.
        QTest::newRow("bar: home to vault")
            << false << int(S::Home) << int(S::Vault) << "PasswordList" << int(Navigator::SlideLeft);
        QTest::newRow("bar: vault to generator")
            << false << int(S::Vault) << int(S::Generate) << "PasswordGeneratorPage" << int(Navigator::SlideLeft);
        QTest::newRow("bar: generator to vault")
            << false << int(S::Generate) << int(S::Vault) << "PasswordList" << int(Navigator::SlideRight);
        QTest::newRow("bar: vault to home")
            << false << int(S::Vault) << int(S::Home) << "AuthGate" << int(Navigator::SlideRight);
        QTest::newRow("bar: generator to settings")
            << false << int(S::Generate) << int(S::Settings) << "SettingsPage" << int(Navigator::SlideLeft);
        QTest::newRow("bar: settings to home")
            << false << int(S::Settings) << int(S::Home) << "AuthGate" << int(Navigator::SlideRight);
        QTest::newRow("bar: current") << false << int(S::Generate) << int(S::Generate) << "" << -1;
        QTest::newRow("rail: vault to generator")
            << true << int(S::Vault) << int(S::Generate) << "PasswordGeneratorPage" << int(Navigator::SlideUpper);
        QTest::newRow("rail: generator to vault")
            << true << int(S::Generate) << int(S::Vault) << "AuthGate" << int(Navigator::SlideDown);
        QTest::newRow("rail: vault to settings")
            << true << int(S::Vault) << int(S::Settings) << "SettingsPage" << int(Navigator::SlideUpper);
        QTest::newRow("rail: settings to generator")
            << true << int(S::Settings) << int(S::Generate) << "PasswordGeneratorPage" << int(Navigator::SlideDown);
        QTest::newRow("rail: vault to health")
            << true << int(S::Vault) << int(S::Health) << "SecurityHealthScreen" << int(Navigator::SlideUpper);
        // With the row before, this fixes the place of the health screen in the rail: after the
        // vault, since coming from there slides upper, and before the settings, since coming from
        // there slides down.
        QTest::newRow("rail: settings to health")
            << true << int(S::Settings) << int(S::Health) << "SecurityHealthScreen" << int(Navigator::SlideDown);
        QTest::newRow("rail: current") << true << int(S::Vault) << int(S::Vault) << "" << -1;
    }

    // Asks the shell to go from one destination to another and reads the replacedAll signal:
    // argument 1 is the page name and argument 3 the transition. The page list is compared as
    // well, so the signal and the stack must agree.
    void destinationsSlideByTheirPlace()
    {
        QFETCH(bool, rail);
        QFETCH(int, current);
        QFETCH(int, target);
        QFETCH(QString, page);
        QFETCH(int, transition);
        Navigator nav(nullptr);
        nav.replaceAll(QStringLiteral("Start"));
        AppServices services;
        // Only the navigator is filled in, so the shell calls tried here must get by without the
        // other services.
        services.navigator = &nav;
        ShellController shell(services);
        // Attached after the start page was set, so that replacement is not counted and a single
        // signal can only come from the shell.
        QSignalSpy replaced(&nav, &Navigator::replacedAll);
        const auto from = ShellController::Destination(current);
        const auto to = ShellController::Destination(target);
        rail ? shell.openFromRail(from, to) : shell.openFromBar(from, to);
        if (page.isEmpty()) {
            // Source and target are the same here. The stack must not even be replaced by an
            // identical page, which would still emit the signal.
            QCOMPARE(replaced.size(), 0);
            return;
        }
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.at(0).at(1).toString(), page);
        QCOMPARE(replaced.at(0).at(3).toInt(), transition);
        QCOMPARE(nav.pages(), QStringList {page});
    }

    // The account sheet comes up over the current screen; the security screen is pushed on
    // it, so back returns there (home when it was the destination itself).
    void sheetAndSecurityScreenGoOnTop()
    {
        Navigator nav(nullptr);
        nav.replaceAll(QStringLiteral("AuthGate"));
        AppServices services;
        services.navigator = &nav;
        ShellController shell(services);
        // This route pushes SecurityHealthPage over the current page, while the rail replaces the
        // whole stack with SecurityHealthScreen. Closing has to handle both.
        shell.openSecurityHealth();
        QCOMPARE(nav.pages(), (QStringList {QStringLiteral("AuthGate"), QStringLiteral("SecurityHealthPage")}));
        shell.closeSecurityHealth();
        QCOMPARE(nav.pages(), QStringList {QStringLiteral("AuthGate")});
        // The rail's destination, the window narrowed since: its back arrow leads home.
        shell.openFromRail(ShellController::Vault, ShellController::Health);
        // The health screen is now the only page, and a root page cannot be popped. Closing must
        // therefore put AuthGate in its place, where the earlier close only uncovered the one
        // below.
        shell.closeSecurityHealth();
        QCOMPARE(nav.pages(), QStringList {QStringLiteral("AuthGate")});
        shell.openAccounts();
        QVERIFY(nav.dialogShown());
        QCOMPARE(nav.pages().last(), QStringLiteral("AccountSwitcherSheet"));
    }

    // A page is named by its type alone, whichever feature folder holds its file.
    void pagesAreFoundByName_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("file");
        QTest::newRow("sign-in") << "LoginPage"
                                 << "qrc:/qt/qml/Velandra/auth/LoginPage.qml";
        QTest::newRow("session gate") << "AuthGate"
                                      << "qrc:/qt/qml/Velandra/gate/AuthGate.qml";
        QTest::newRow("unlock") << "MasterPasswordGate"
                                << "qrc:/qt/qml/Velandra/unlock/MasterPasswordGate.qml";
        QTest::newRow("unknown") << "NoSuchPage"
                                 << "";
    }

    void pagesAreFoundByName()
    {
        QFETCH(QString, page);
        QFETCH(QString, file);
        // The lookup warns about a name it cannot find. The message has to be announced before the
        // call, and QtTest also fails the case if it never comes.
        if (file.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("NoSuchPage")));
        QCOMPARE(Navigator(nullptr).pageUrl(page).toString(), file);
    }

    // The real window follows the navigator and the notices without a single QML warning.
    void windowFollowsNavigatorAndNotices()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // Declared before the engine and therefore destroyed after it, so the navigator and
        // notices outlive the QML that follows them.
        DrawingServices drawn;
        Navigator &nav = drawn.navigator;
        Notices &notices = drawn.notices;
        nav.replaceAll(AppRoot::initialPage(), {}, Navigator::Instant);

        QQmlApplicationEngine engine;
        AppRoot::prepareEngine(engine);
        engine.load(AppRoot::mainQmlUrl());
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // Reads how many items a stack view holds. Any argument other than "pages" selects the
        // dialog stack. A view that is not found gives -1, so it cannot pass for an empty stack in
        // the check for 0 below.
        auto stackDepth = [&](const char *which) {
            const char *name = qstrcmp(which, "pages") == 0 ? "pageStack" : "dialogStack";
            auto *view = window->findChild<QQuickItem *>(QString::fromLatin1(name));
            return view ? view->property("depth").toInt() : -1;
        };
        QCOMPARE(stackDepth("pages"), 1);

        nav.push(QStringLiteral("LoadingView"));
        // The view may need a few turns of the event loop to follow the navigator, so the depth is
        // polled instead of read once.
        QTRY_COMPARE(stackDepth("pages"), 2);
        const int dialog = nav.presentDialog(QStringLiteral("LoadingView"));
        QTRY_COMPARE(stackDepth("overlay"), 1);
        nav.push(QStringLiteral("LoadingView")); // opened from the dialog: above it
        QTRY_COMPARE(stackDepth("overlay"), 2);
        nav.popTo(dialog);
        // The dialog goes together with the page above it, which takes the depth from 2 to 0 and
        // not to 1.
        QTRY_COMPARE(stackDepth("overlay"), 0);
        // Pages opened before the dialog are untouched: the initial one and the LoadingView pushed
        // first.
        QCOMPARE(stackDepth("pages"), 2);
        nav.replaceAll(QStringLiteral("LoadingView"), {}, Navigator::SlideRight);
        QTRY_COMPARE(stackDepth("pages"), 1);

        notices.show(QStringLiteral("Password copiata"));
        QQuickItem *toastCard = nullptr;
        // The search sits inside the macro so that each poll repeats it. The card gets its text
        // only once the notice has reached the QML, and until then the lambda returns null and the
        // wait goes on.
        QTRY_VERIFY((toastCard = [&]() -> QQuickItem * {
            for (QQuickItem *item : window->findChildren<QQuickItem *>()) {
                if (item->property("accessibleNoticeText").toString() == QStringLiteral("Password copiata"))
                    return item;
            }
            return nullptr;
        }()));
        QTRY_VERIFY(toastCard->isVisible());
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"

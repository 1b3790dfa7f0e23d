#include "../../backend/client/support/memory_session_storage.h"
#include "../../support/manual_scheduler.h"
#include "../support/drawing_services.h"
#include "../support/quick_window_driver.h"
#include "app/shell/app_root.h"
#include "backend/client/backend_client.h"
#include "platform/secret_clipboard.h"

#include <QClipboard>
#include <QQmlApplicationEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

// The real generator screen in the real window, by keyboard alone, opened from the entry
// editor to pick a password.
class TestGeneratorPage : public QObject
{
    Q_OBJECT

    ManualScheduler time;
    // Signed out, nowhere to connect: the wide form's rail names the account "Utente".
    MemorySessionStorage sessions;
    BackendClient backend {
        BackendEndpoints(QUrl(QStringLiteral("http://127.0.0.1:1"))), QStringLiteral("key"), sessions};
    std::unique_ptr<SecretClipboard> clipboard;
    std::unique_ptr<DrawingServices> drawn;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    // The named control the keyboard focus is on (or inside).
    QString focused() const
    {
        for (QQuickItem *it = window->activeFocusItem(); it; it = it->parentItem()) {
            if (!it->objectName().isEmpty())
                return it->objectName();
        }
        return {};
    }

    // Tabs forward until the named control has the focus.
    bool tabTo(const QString &name)
    {
        for (int step = 0; step < 40 && focused() != name; ++step)
            QTest::keyClick(window, Qt::Key_Tab);
        return focused() == name;
    }

    QString shownPassword() const
    {
        return QuickWindowDriver(window).item(QStringLiteral("generatedPassword"))->property("text").toString();
    }

private slots:
    void initTestCase() { AppRoot::loadFonts(); }

    void init()
    {
        clipboard = std::make_unique<SecretClipboard>(
            QGuiApplication::clipboard(), std::shared_ptr<Scheduler>(&time, [](auto *) {}));
        AppServices services;
        services.clipboard = clipboard.get();
        services.timers = &time;
        services.backend = &backend;
        drawn = std::make_unique<DrawingServices>(services);
        drawn->navigator.replaceAll(QStringLiteral("LoadingView"), {}, Navigator::Instant);
        drawn->navigator.push(
            QStringLiteral("PasswordGeneratorPage"), {{QStringLiteral("selectionMode"), true}}, Navigator::Instant);
        engine = std::make_unique<QQmlApplicationEngine>();
        AppRoot::prepareEngine(*engine);
        engine->load(AppRoot::mainQmlUrl());
        QCOMPARE(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        window->resize(420, 860);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        QTRY_VERIFY(QuickWindowDriver(window).item(QStringLiteral("usePasswordButton")));
    }

    void cleanup()
    {
        engine.reset();
        window = nullptr;
        drawn.reset();
        clipboard.reset();
    }

    // Space on a class switch turns it off and regenerates; the last class left on does
    // not move.
    void lastClassSwitchStaysOn()
    {
        for (const char *name : {"lowercaseSwitch", "uppercaseSwitch", "symbolsSwitch"}) {
            QVERIFY2(tabTo(QString::fromLatin1(name)), name);
            QTest::keyClick(window, Qt::Key_Space);
        }
        QTRY_VERIFY(std::all_of(shownPassword().cbegin(), shownPassword().cend(), [](QChar c) { return c.isDigit(); }));
        const QString digits = shownPassword();
        QVERIFY(tabTo(QStringLiteral("numbersSwitch")));
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(shownPassword(), digits);
    }

    // The length slider by keyboard: End and Home go to the ends of the editor's range,
    // and the switches and the slider show where the focus is.
    void sliderEndsAndFocusRings()
    {
        QVERIFY(tabTo(QStringLiteral("lengthSlider")));
        QVERIFY(window->activeFocusItem()->property("visualFocus").toBool());
        QTest::keyClick(window, Qt::Key_End);
        QTRY_COMPARE(shownPassword().size(), 20);
        QTest::keyClick(window, Qt::Key_Home);
        QTRY_COMPARE(shownPassword().size(), 8);
        QVERIFY(tabTo(QStringLiteral("lowercaseSwitch")));
        QVERIFY(window->activeFocusItem()->property("visualFocus").toBool());
    }

    // The copy button copies the shown password; "Usa questa password" hands it back to
    // the editor and closes the generator.
    void copyThenUseThePassword()
    {
        const QString shown = shownPassword();
        QVERIFY(tabTo(QStringLiteral("copyGeneratedButton")));
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
        QCOMPARE(
            drawn->notices.lastText(), QStringLiteral("Password copiata: verrà rimossa dagli appunti tra 30 secondi"));

        QSignalSpy results(&drawn->navigator, &Navigator::resultReturned);
        QVERIFY(tabTo(QStringLiteral("usePasswordButton")));
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.at(0).at(1).toString(), shown);
        QCOMPARE(drawn->navigator.depth(), 1);
    }
};

QTEST_MAIN(TestGeneratorPage)
#include "tst_generator_page.moc"

/*
 * Loads the application's real QML window and works the update dialogs with key presses, reading
 * the result from items found by object name. The UpdateFlow behind them gets fake parts, so
 * nothing is downloaded: the installation reports half, waits for installGate and then fails. Each
 * test keeps the flow's task while it uses the dialog, and runs it to its end once the question is
 * answered.
 */
#include "../../support/wait_for.h"
#include "../support/drawing_services.h"
#include "../support/quick_window_driver.h"
#include "app/shell/app_root.h"
#include "app/update/update_flow.h"
#include "core/async/next_emission.h"
#include "core/update/update_failure.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin has to be imported by name, or the engine would not find its
// types.
Q_IMPORT_QML_PLUGIN(VelandraPlugin)

class Gate : public QObject
{
    Q_OBJECT

signals:
    void opened();
};

namespace {

const PlatformUpdateInfo kOffer {"99.0.0", "http://127.0.0.1:1/velandra.zip", "Correzioni", "ab", "cd"};

// Global because installUntilFailure is a plain function and has no object to reach a gate
// through.
Gate installGate;

QCoro::Task<std::optional<PlatformUpdateInfo>> findNothing()
{
    co_return std::nullopt;
}

// Downloads half, then waits for the test and fails as a 404 would.
QCoro::Task<QString> installUntilFailure(PlatformUpdateInfo entry, UpdateProgressCallback report, std::function<void()>)
{
    // The 0.5 is what the progress bar is checked for while the installation is held.
    report({UpdateStage::Downloading, 0.5, std::nullopt});
    co_await nextEmission(&installGate, &Gate::opened);
    throw UpdateFailure("Download fallito: HTTP 404, uri = " + entry.url);
}

} // namespace

// The two dialogs in the real window, by keyboard: only what the page itself does.
class TestUpdateDialogs : public QObject
{
    Q_OBJECT

    UpdateFlow m_flow {UpdateFlowParts {&findNothing, &installUntilFailure, [] { return QStringLiteral("1.0.0"); },
                           [] { return QStringLiteral("/home/o'brien/.local/share/Velandra/update.log"); }, [] {}},
        nullptr};
    std::unique_ptr<DrawingServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    // Looks the item up anew on each call and gives an empty text if it is missing, so
    // QTRY_COMPARE can poll while a dialog is still opening.
    QString textOf(const QString &objectName) const
    {
        QQuickItem *item = QuickWindowDriver(m_window).item(objectName);
        return item ? item->property("text").toString() : QString();
    }
    bool shown(const QString &objectName) const { return QuickWindowDriver(m_window).item(objectName) != nullptr; }

private slots:
    void initTestCase()
    {
        AppRoot::loadFonts();
        AppServices services;
        // The flow has to be among the services before the engine loads the page that shows its
        // dialogs.
        services.updates = &m_flow;
        m_services = std::make_unique<DrawingServices>(services);
        m_services->navigator.replaceAll(QStringLiteral("LoadingView"), {}, Navigator::Instant);
        m_engine = std::make_unique<QQmlApplicationEngine>();
        AppRoot::prepareEngine(*m_engine);
        m_engine->load(AppRoot::mainQmlUrl());
        // An engine that fails to load the page has no root object, so this catches QML errors
        // before the pointer is used.
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Key presses reach the focused item only in an active window.
        m_window->requestActivate();
    }

    void cleanupTestCase()
    {
        // The engine goes first, since its QML objects use the services.
        m_engine.reset();
        m_services.reset();
    }

    void escapeDeclinesTheOffer()
    {
        QObject asker;
        auto asking = m_flow.confirmAndInstallUpdate(kOffer, &asker);
        QTRY_COMPARE(textOf("updateOffer"), QString("Versione 99.0.0 disponibile. Scaricarla e installarla ora?"));
        QCOMPARE(textOf("updateNotes"), QString("Correzioni"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        // Can finish only because Escape answered the question; the task waits for that answer.
        runTask(std::move(asking));
        QTRY_VERIFY(!shown("updateOffer"));
        QVERIFY(!shown("updateProgressTitle"));
    }

    // Enter on "Scarica" (focused when the dialog opens), Escape refused while running,
    // then the failure with the log's path, and "Chiudi" closes it.
    void progressThenFailure()
    {
        QObject asker;
        auto asking = m_flow.confirmAndInstallUpdate(kOffer, &asker);
        QTRY_VERIFY(shown("updateDownloadButton"));
        // Return acts on the focused item, so the focus must have arrived before the key is sent.
        QTRY_VERIFY(QuickWindowDriver(m_window).item("updateDownloadButton")->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(textOf("updateProgressTitle"), QString("Aggiornamento in corso"));
        QCOMPARE(textOf("updateStage"), QString("Download dell'aggiornamento…"));
        QQuickItem *bar = QuickWindowDriver(m_window).item("updateProgressBar");
        QVERIFY(bar);
        QCOMPARE(bar->property("indeterminate").toBool(), false);
        QCOMPARE(bar->property("value").toDouble(), 0.5);

        QTest::keyClick(m_window, Qt::Key_Escape);
        // Leaves time for a wrongly accepted Escape to close the dialog; without it the next check
        // could pass too early.
        QTest::qWait(20);
        QVERIFY(shown("updateProgressTitle"));

        emit installGate.opened();
        // The failure is handled inside the flow, so the task ends normally and the dialog shows
        // the message.
        runTask(std::move(asking));
        QTRY_COMPARE(textOf("updateProgressTitle"), QString("Aggiornamento non riuscito"));
        QCOMPARE(textOf("updateFailure"), "Download fallito: HTTP 404, uri = " + kOffer.url);
        QCOMPARE(textOf("updateLogPath"), QString("/home/o'brien/.local/share/Velandra/update.log"));
        QVERIFY(!shown("updateStage"));
        // The focus has to move to the new button, or the Return below would not close the dialog.
        QTRY_VERIFY(QuickWindowDriver(m_window).item("updateCloseButton")->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY(!shown("updateProgressTitle"));
        QVERIFY(!m_flow.progressOpen());
    }
};

QTEST_MAIN(TestUpdateDialogs)
#include "tst_update_dialogs.moc"

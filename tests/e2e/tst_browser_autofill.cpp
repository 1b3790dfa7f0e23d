#include "../app/support/server_account.h"
#include "../support/wait_for.h"
#include "app/browser/browser_pairings.h"
#include "app/browser/browser_prompts.h"
#include "app/shell/app_services.h"
#include "app/shell/app_shell.h"
#include "app/state/master_password_notifier.h"
#include "app/state/secure_session_storage.h"
#include "app/tray/tray_support.h"
#include "app/vault/decrypted_vault_feed.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

namespace {

const QString kMaster = QStringLiteral("Abcdef1!x");
const QString kTotpSecret = QStringLiteral("JBSWY3DPEHPK3PXP");

// A port nobody listens on now, for the test's pages.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// The extension in Chromium, then in Firefox ESR, each with a window on the test's X
// server, against the real app: the app (in this process, on the same X server, with the
// real server and keyring) answers through the real velandra-browser-host. browser/test/autofill.mjs drives the browser
// and, before each step that makes the app ask, says which answer to give; this side
// gives it through the prompt's own choose(), as a click in the prompt window would, and
// checks what was asked.
class TestBrowserAutofill : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerAccount> m_account;
    std::unique_ptr<AppShell> m_shell;
    quint16 m_port = freePort();
    std::unique_ptr<QProcess> m_driver;
    QList<int> m_answers;
    QStringList m_asked;
    QString m_driverOutput;
    QString m_code;
    bool m_popupAskedToUnlock = false;
    bool m_holdNext = false; // the next question is left unanswered, to be withdrawn
    bool m_holding = false;

    BrowserPrompts &prompts() { return *AppServices::current().browserPrompts; }

    void readDriver()
    {
        while (m_driver->canReadLine()) {
            const QString line = QString::fromUtf8(m_driver->readLine()).trimmed();
            m_driverOutput += line + QLatin1Char('\n');
            if (line.startsWith(QStringLiteral("ANSWER ")))
                m_answers.append(line.mid(7).toInt());
            else if (line.startsWith(QStringLiteral("CODE ")))
                m_code = line.mid(5);
            else if (line == QLatin1String("LOCK"))
                lockUntilThePopupAsks();
            else if (line == QLatin1String("HOLD"))
                m_holdNext = true;
        }
        answerWhenBothAreThere();
    }

    // The prompt and the driver's line arrive by different ways, in either order.
    void answerWhenBothAreThere()
    {
        if (!m_driver)
            return;
        if (m_holding) {
            // Gone without an answer of ours: withdrawn.
            if (prompts().kind() == BrowserPrompts::None) {
                m_holding = false;
                m_asked.last() += QStringLiteral(" (ritirata)");
                m_driver->write("WITHDRAWN\n");
            }
            return;
        }
        if (prompts().kind() == BrowserPrompts::None || (m_answers.isEmpty() && !m_holdNext))
            return;
        QString asked = prompts().title();
        if (!prompts().code().isEmpty())
            asked += QStringLiteral(" [") + prompts().code() + QLatin1Char(']');
        for (const QString &choice : prompts().choices())
            asked += QStringLiteral(" | ") + choice;
        m_asked.append(asked);
        if (m_holdNext) {
            m_holdNext = false;
            m_holding = true;
            m_driver->write("SHOWN\n");
            return;
        }
        prompts().choose(m_answers.takeFirst());
        m_driver->write("ANSWERED\n");
    }

    // Locks the vault; the next fill must bring up the popup, where the user unlocks.
    void lockUntilThePopupAsks()
    {
        MasterPasswordNotifier *master = AppServices::current().masterPassword;
        master->softLock();
        m_driver->write("LOCKED\n");
        auto *watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this, watch, master] {
            if (!m_shell->tray()->compactShowing())
                return;
            watch->deleteLater();
            m_popupAskedToUnlock = true;
            (void)master->setMasterPassword(kMaster);
        });
        watch->start(50);
    }

    Passwords entryBy(const QString &username)
    {
        DecryptedVaultFeed feed(AppServices::current());
        if (!QTest::qWaitFor([&] { return feed.state() == DecryptedVaultFeed::Ready; }, 20000))
            return {};
        for (const Passwords &entry : feed.entries())
            if (entry.username == username)
                return entry;
        return {};
    }

    // Runs the driver in `browser` until it ends; fails with its output unless it passed.
    void runDriver(const QString &browser, const QString &password, const QString &newPassword, const QString &signup)
    {
        m_asked.clear();
        m_answers.clear();
        m_popupAskedToUnlock = false;
        m_holdNext = m_holding = false;
        m_driverOutput.clear();
        QTemporaryDir profile;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELANDRA_BROWSER"), browser);
        environment.insert(QStringLiteral("VELANDRA_EXTENSION"), QStringLiteral(VELANDRA_EXTENSION_DIR));
        environment.insert(QStringLiteral("VELANDRA_HOST"), QStringLiteral(VELANDRA_BROWSER_HOST));
        environment.insert(QStringLiteral("VELANDRA_PAGE_PORT"), QString::number(m_port));
        environment.insert(QStringLiteral("VELANDRA_PROFILE"), profile.path());
        environment.insert(QStringLiteral("VELANDRA_PASSWORD"), password);
        environment.insert(QStringLiteral("VELANDRA_NEW_PASSWORD"), newPassword);
        environment.insert(QStringLiteral("VELANDRA_SIGNUP"), signup);
        environment.insert(QStringLiteral("VELANDRA_TOTP_SECRET"), kTotpSecret);
        m_driver = std::make_unique<QProcess>();
        m_driver->setProcessEnvironment(environment);
        connect(m_driver.get(), &QProcess::readyReadStandardOutput, this, &TestBrowserAutofill::readDriver);
        m_driver->start(QStringLiteral("node"), {QStringLiteral(VELANDRA_AUTOFILL_DRIVER)});
        QVERIFY(m_driver->waitForStarted());
        const bool finished = QTest::qWaitFor([&] { return m_driver->state() == QProcess::NotRunning; }, 150000);
        readDriver();
        const QString errors = QString::fromUtf8(m_driver->readAllStandardError());
        const int exitCode = m_driver->exitCode();
        m_driver.reset();
        QVERIFY2(finished && exitCode == 0, qPrintable(m_driverOutput + errors));
        qInfo().noquote() << m_driverOutput;
    }

    // One browser's whole journey; `password` is the saved login's password now.
    void journey(const QString &browser, const QString &name, const QString &password, const QString &newPassword,
        const QString &signup)
    {
        runDriver(browser, password, newPassword, signup);
        if (QTest::currentTestFailed())
            return;

        const QString site = QStringLiteral("velandra.test");
        const QString fill = QStringLiteral("Compilare un accesso? | Compila Velandra Test su %1").arg(site);
        QCOMPARE(m_asked,
            (QStringList {
                QStringLiteral("Collegare il browser %1? [%2] | Collega").arg(name, m_code),
                fill, // accepted
                fill, // declined
                fill, // after the unlock
                fill, // in a shadow root
                fill, // a form added later
                fill, // the first step of a two-step login
                fill, // its second step
                fill, // Ctrl+Shift+L
                fill, // the toolbar button, a one-time code
                fill + QStringLiteral(" (ritirata)"), // the browser went away before the answer
                QStringLiteral("Aggiornare la password di Velandra Test? | Aggiorna password"),
                QStringLiteral("Salvare l'accesso per %1? | Salva in Velandra").arg(site),
            }));
        QCOMPARE(prompts().kind(), BrowserPrompts::None);
        QVERIFY(m_popupAskedToUnlock);

        // The vault the app's screens show holds the changed password, the old one in its
        // history, and the new login with the page's address.
        QTRY_COMPARE_WITH_TIMEOUT(entryBy(QStringLiteral("anna@esempio.it")).password, newPassword, 20000);
        QCOMPARE(entryBy(QStringLiteral("anna@esempio.it")).extras.history.value(0).password, password);
        QTRY_COMPARE_WITH_TIMEOUT(entryBy(signup).password, QStringLiteral("Nuova-Password-7"), 20000);
        QCOMPARE(entryBy(signup).provider, site);
        QCOMPARE(
            entryBy(signup).extras.urls, QStringList {QStringLiteral("http://login.velandra.test:%1").arg(m_port)});
    }

private slots:
    void initTestCase()
    {
        m_account = std::make_unique<ServerAccount>(std::make_unique<SecureSessionStorage>());
        qputenv("VELANDRA_BACKEND_URL", m_account->server.url.toString().toUtf8());
        qputenv("VELANDRA_PUBLISHABLE_KEY", m_account->server.key.toUtf8());
        m_account->register_();
        const QByteArray salt = m_account->salt();
        Passwords login {std::nullopt, QStringLiteral("anna@esempio.it"), QStringLiteral("Velandra Test"),
            QStringLiteral("Segreta-1"), {}, QStringLiteral("Login"), std::nullopt};
        login.extras.urls = {QStringLiteral("http://login.velandra.test:%1/").arg(m_port)};
        login.extras.totp = QStringLiteral("otpauth://totp/Velandra:anna?secret=%1").arg(kTotpSecret);
        Passwords other {std::nullopt, QStringLiteral("anna"), QStringLiteral("Posta"), QStringLiteral("Posta-2"), {},
            QStringLiteral("Email"), std::nullopt};
        other.extras.urls = {QStringLiteral("https://posta.example")};
        Passwords fox {std::nullopt, QStringLiteral("anna@esempio.it"), QStringLiteral("Volpe"),
            QStringLiteral("Volpe-3"), {}, QStringLiteral("Login"), std::nullopt};
        fox.extras.urls = {QStringLiteral("http://login.firefox.test:%1/").arg(m_port)};
        runTask(m_account->supa.insertPassword(login, kMaster, salt));
        runTask(m_account->supa.insertPassword(fox, kMaster, salt));
        runTask(m_account->supa.insertPassword(other, kMaster, salt));

        m_shell = std::make_unique<AppShell>();
        QVERIFY(runTask(m_shell->start({QStringLiteral("velandra")})));
        runTask(AppServices::current().masterPassword->setMasterPassword(kMaster));
        connect(&prompts(), &BrowserPrompts::changed, this, &TestBrowserAutofill::answerWhenBothAreThere);
    }

    void cleanupTestCase()
    {
        m_shell.reset();
        m_account.reset();
    }

    void inChromium()
    {
        journey(QStringLiteral("chromium"), QStringLiteral("Chromium"), QStringLiteral("Segreta-1"),
            QStringLiteral("Segreta-2"), QStringLiteral("nuovo@esempio.it"));
    }

    // Firefox: WebDriver may not reach the add-on's popup, so it is opened with its shortcut
    // and answered with the keyboard; then a login is filled.
    void inFirefox()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/firefox-esr")))
            QSKIP("Firefox ESR is not installed");
        const int pairedBefore = static_cast<int>(AppServices::current().browserPairings->browsers().size());
        runDriver(QStringLiteral("firefox"), QStringLiteral("Volpe-3"), {}, {});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_asked.size(), 2);
        QVERIFY2(
            m_asked.first().startsWith(QStringLiteral("Collegare il browser Firefox? [")), qPrintable(m_asked.first()));
        QCOMPARE(m_asked.at(1), QStringLiteral("Compilare un accesso? | Compila Volpe su firefox.test"));
        QCOMPARE(AppServices::current().browserPairings->browsers().size(), pairedBefore + 1);
    }
};

QTEST_MAIN(TestBrowserAutofill)
#include "tst_browser_autofill.moc"

#include "../app/support/server_account.h"
#include "../support/wait_for.h"
#include "app/browser/browser_pairings.h"
#include "app/browser/browser_prompts.h"
#include "app/shell/app_services.h"
#include "app/shell/app_shell.h"
#include "app/state/master_password_notifier.h"
#include "app/state/secure_session_storage.h"
#include "app/vault/decrypted_vault_feed.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

namespace {

const QString kMaster = QStringLiteral("Abcdef1!x");

// A port nobody listens on now, for the test's pages.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// The extension in headless Chromium against the real app: the app (in this process, on
// the test's X server, with the real server and keyring) answers through the real
// velandra-browser-host. browser/test/autofill.mjs drives the browser and, before each
// step that makes the app ask, says which answer to give; this side gives it through the
// prompt's own choose(), as a click in the prompt window would, and checks what was asked.
class TestBrowserAutofill : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerAccount> m_account;
    std::unique_ptr<AppShell> m_shell;
    quint16 m_port = freePort();
    QProcess m_driver;
    QList<int> m_answers;
    QStringList m_asked;
    QString m_driverOutput;
    QString m_code;

    BrowserPrompts &prompts() { return *AppServices::current().browserPrompts; }

    void readDriver()
    {
        while (m_driver.canReadLine()) {
            const QString line = QString::fromUtf8(m_driver.readLine()).trimmed();
            m_driverOutput += line + QLatin1Char('\n');
            if (line.startsWith(QStringLiteral("ANSWER ")))
                m_answers.append(line.mid(7).toInt());
            else if (line.startsWith(QStringLiteral("CODE ")))
                m_code = line.mid(5);
        }
        answerWhenBothAreThere();
    }

    // The prompt and the driver's line arrive by different ways, in either order.
    void answerWhenBothAreThere()
    {
        if (prompts().kind() == BrowserPrompts::None || m_answers.isEmpty())
            return;
        QString asked = prompts().title();
        if (!prompts().code().isEmpty())
            asked += QStringLiteral(" [") + prompts().code() + QLatin1Char(']');
        for (const QString &choice : prompts().choices())
            asked += QStringLiteral(" | ") + choice;
        m_asked.append(asked);
        prompts().choose(m_answers.takeFirst());
        m_driver.write("ANSWERED\n");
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
        Passwords other {std::nullopt, QStringLiteral("anna"), QStringLiteral("Posta"), QStringLiteral("Posta-2"), {},
            QStringLiteral("Email"), std::nullopt};
        other.extras.urls = {QStringLiteral("https://posta.example")};
        runTask(m_account->supa.insertPassword(login, kMaster, salt));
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

    void theExtensionFillsOnlyWhatTheUserConfirms()
    {
        QTemporaryDir profile;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELANDRA_EXTENSION"), QStringLiteral(VELANDRA_EXTENSION_DIR));
        environment.insert(QStringLiteral("VELANDRA_HOST"), QStringLiteral(VELANDRA_BROWSER_HOST));
        environment.insert(QStringLiteral("VELANDRA_PAGE_PORT"), QString::number(m_port));
        environment.insert(QStringLiteral("VELANDRA_PROFILE"), profile.path());
        m_driver.setProcessEnvironment(environment);
        m_driver.setProcessChannelMode(QProcess::SeparateChannels);
        connect(&m_driver, &QProcess::readyReadStandardOutput, this, &TestBrowserAutofill::readDriver);
        m_driver.start(QStringLiteral("node"), {QStringLiteral(VELANDRA_AUTOFILL_DRIVER)});
        QVERIFY(m_driver.waitForStarted());
        const bool finished = QTest::qWaitFor([&] { return m_driver.state() == QProcess::NotRunning; }, 150000);
        readDriver();
        const QString errors = QString::fromUtf8(m_driver.readAllStandardError());
        QVERIFY2(finished && m_driver.exitCode() == 0, qPrintable(m_driverOutput + errors));
        qInfo().noquote() << m_driverOutput;

        const QString site = QStringLiteral("velandra.test");
        QCOMPARE(m_asked,
            (QStringList {
                QStringLiteral("Collegare il browser Chromium? [%1] | Collega").arg(m_code),
                QStringLiteral("Compilare un accesso? | Compila Velandra Test su %1").arg(site),
                QStringLiteral("Compilare un accesso? | Compila Velandra Test su %1").arg(site),
                QStringLiteral("Salvare l'accesso per %1? | Salva in Velandra").arg(site),
            }));
        QCOMPARE(prompts().kind(), BrowserPrompts::None);
        QCOMPARE(AppServices::current().browserPairings->browsers().size(), 1);

        // The saved login is in the vault the app's screens show.
        DecryptedVaultFeed feed(AppServices::current());
        const auto saved = [&] {
            for (const Passwords &entry : feed.entries())
                if (entry.username == QStringLiteral("nuovo@esempio.it"))
                    return std::optional(entry);
            return std::optional<Passwords>();
        };
        QTRY_VERIFY_WITH_TIMEOUT(saved(), 20000);
        QCOMPARE(saved()->password, QStringLiteral("Nuova-Password-7"));
        QCOMPARE(saved()->provider, site);
        QCOMPARE(saved()->extras.urls, QStringList {QStringLiteral("http://login.velandra.test:%1").arg(m_port)});
    }
};

QTEST_MAIN(TestBrowserAutofill)
#include "tst_browser_autofill.moc"

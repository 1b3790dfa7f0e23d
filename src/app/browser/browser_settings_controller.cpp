/*
 * Backs the settings for connected browsers: it lists the paired ones, revokes one, and runs the
 * native messaging install. Rows and folders are worked out anew at each call; the message of the
 * last install is kept, and installLine() puts it before the next step.
 */
#include "browser_settings_controller.h"

#include "browser_pairings.h"
#include "core/logging/log_categories.h"
#include "native_messaging_install.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

BrowserSettingsController::BrowserSettingsController(QObject *parent)
    : BrowserSettingsController(
        AppServices::current(), QDir::homePath(), QCoreApplication::applicationDirPath(), parent)
{ }

BrowserSettingsController::BrowserSettingsController(
    const AppServices &services, QString home, QString binaryFolder, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_home(std::move(home))
    , m_binaryFolder(std::move(binaryFolder))
{
    // browsers() reads the pairings' own list, so their change signal is simply passed on.
    connect(m_services.browserPairings, &BrowserPairings::changed, this, &BrowserSettingsController::browsersChanged);
}

QVariantList BrowserSettingsController::browsers() const
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QVariantList rows;
    for (const PairedBrowser &browser : m_services.browserPairings->browsers()) {
        // Shown in local time, with Italian month names whatever the system's language.
        const QString lastUsed = browser.lastUsed.isValid() ? QStringLiteral("Ultimo uso: ")
                + italian.toString(browser.lastUsed.toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"))
                                                            : QStringLiteral("Mai usato");
        rows.append(QVariantMap {{QStringLiteral("id"), browser.id}, {QStringLiteral("name"), browser.name},
            {QStringLiteral("lastUsed"), lastUsed}});
    }
    return rows;
}

QString BrowserSettingsController::extensionFolder() const
{
    // The build puts the extension beside the binaries' folder; a Linux package puts it
    // with the application's shared files.
    for (const QString &relative :
        {QStringLiteral("/../browser/velandra-extension"), QStringLiteral("/../share/velandra/browser-extension")}) {
        // From /usr/bin the two tries are /usr/browser/velandra-extension and
        // /usr/share/velandra/browser-extension. The first that is a folder wins; with neither the
        // result is empty.
        const QString folder = QDir::cleanPath(m_binaryFolder + relative);
        if (QFileInfo(folder).isDir())
            return QDir::toNativeSeparators(folder);
    }
    return {};
}

QString BrowserSettingsController::installLine() const
{
    const QString folder = extensionFolder();
    const QString next = folder.isEmpty() ? QStringLiteral("Poi installa l'estensione Velandra nel browser.")
                                          : QStringLiteral("Poi carica l'estensione dalla cartella %1").arg(folder);
    // Before an install only the next step is shown; afterwards the outcome, good or bad, comes
    // first.
    return m_installMessage.isEmpty() ? next : m_installMessage + QLatin1Char(' ') + next;
}

QString BrowserSettingsController::hostProgram() const
{
#ifdef Q_OS_WIN
    return m_binaryFolder + QStringLiteral("/velandra-browser-host.exe");
#else
    // A Linux package keeps the host, which nobody starts by hand, out of the PATH.
    const QString installed
        = QDir::cleanPath(m_binaryFolder + QStringLiteral("/../libexec/velandra/velandra-browser-host"));
    // From /usr/bin the packaged path is /usr/libexec/velandra/velandra-browser-host. When that
    // does not exist, the program beside the app's own binary is named, without a check that it is
    // there.
    return QFileInfo::exists(installed) ? installed : m_binaryFolder + QStringLiteral("/velandra-browser-host");
#endif
}

void BrowserSettingsController::revoke(const QString &id)
{
    // The pairings and the id are arguments, not captures, so they stay with the coroutine once
    // this lambda is gone. Exceptions are caught inside because nobody awaits the task.
    [](BrowserPairings *pairings, QString id) -> QCoro::Task<void> {
        try {
            co_await pairings->revoke(id);
        } catch (const std::exception &error) {
            // Its channel has already ended; only the stored list is behind.
            qCWarning(lcBrowser) << "Revoca non salvata:" << error.what();
        }
    }(m_services.browserPairings, id);
}

void BrowserSettingsController::installHosts()
{
    try {
        // An empty list means no browser was found, which gets its own message; a failure arrives
        // as an exception, and its text becomes the message.
        const QStringList installed = nativemessaging::install(m_home, hostProgram());
        m_installMessage = installed.isEmpty()
            ? QStringLiteral(
                "Nessun browser trovato: apri una volta Chromium, Chrome, Brave, Edge o Firefox e riprova.")
            : QStringLiteral("Velandra è pronto per %1.").arg(installed.join(QStringLiteral(", ")));
    } catch (const std::exception &error) {
        m_installMessage = QString::fromUtf8(error.what());
    }
    emit installMessageChanged();
}

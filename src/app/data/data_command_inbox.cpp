/*
 * Queues the import and export commands of program launches and presents them one by one as a
 * dialog. receive() parses the arguments, drops repeats, and then either tells the user what the
 * command is waiting for or calls deliver(). The signals behind the conditions in canShow() also
 * lead to deliver(), so a waiting command appears once the last obstacle goes. The queue is kept
 * in memory only.
 */
#include "app/data/data_command_inbox.h"

#include "app/data/open_data_dialogs.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/tray_window_notifier.h"

#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

DataCommandInbox::DataCommandInbox(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // These connections have to match the conditions in canShow(): a condition added there without
    // its signal here could leave a command waiting after the condition clears.
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &DataCommandInbox::deliver);
    connect(m_services.salt, &SaltNotifier::changed, this, &DataCommandInbox::deliver);
    connect(m_services.navigator, &Navigator::stackChanged, this, &DataCommandInbox::deliver);
    connect(&OpenDataDialogs::instance(), &OpenDataDialogs::changed, this, &DataCommandInbox::deliver);
    // The tray service may be null; canShow() then treats the main window as showing.
    if (m_services.trayWindow) {
        connect(m_services.trayWindow, &TrayWindowNotifier::inTrayChanged, this, &DataCommandInbox::deliver);
        connect(m_services.trayWindow, &TrayWindowNotifier::compactShowingChanged, this, &DataCommandInbox::deliver);
    }
}

QVariantMap DataCommandInbox::sheetProperties(const DataCommand &command)
{
    QString kind = QStringLiteral("import");
    // Only an export is split by format: a plain CSV gives "csv", any other export "backup". An
    // import stays "import" whatever its format.
    if (command.kind == DataCommand::Export)
        kind = command.plainCsv() ? QStringLiteral("csv") : QStringLiteral("backup");
    return {
        {QStringLiteral("kind"), kind},
        {QStringLiteral("file"), QUrl::fromLocalFile(command.file)},
        {QStringLiteral("path"), command.file},
        {QStringLiteral("format"), command.format},
    };
}

void DataCommandInbox::receive(const QStringList &arguments, const QString &workingFolder)
{
    std::optional<DataCommand> command;
    try {
        command = data_command::parse(arguments, workingFolder);
    } catch (const std::invalid_argument &refused) {
        // The launching copy checks the same before handing over; a copy of another
        // version might not have.
        m_services.notices->show(QString::fromUtf8(refused.what()), 6000);
        return;
    }
    // A launch without a command ends here, and so does a repeat of one still waiting. A command
    // whose sheet was already presented has left the queue, so launching it again queues it again.
    if (!command || m_pending.contains(*command))
        return;
    // Queued before the checks below, because their early returns only show a notice and rely on a
    // later deliver() to present the command.
    m_pending.append(*command);
    const QString what = QStringLiteral("%1 di %2")
                             .arg(command->kind == DataCommand::Import ? QStringLiteral("l'importazione")
                                                                       : QStringLiteral("l'esportazione"),
                                 QFileInfo(command->file).fileName());
    if (!m_services.masterPassword->unlocked() || !m_services.salt->hasSalt()) {
        m_services.notices->show(
            QStringLiteral("Sblocca il vault: poi Velandra ti chiederà di confermare %1.").arg(what), 6000);
        return;
    }
    if (!canShow()) {
        m_services.notices->show(
            QStringLiteral("Appena chiusa la finestra aperta, Velandra ti chiederà di confermare %1.").arg(what), 6000);
        return;
    }
    deliver();
}

bool DataCommandInbox::canShow() const
{
    const bool mainWindow
        = !m_services.trayWindow || (!m_services.trayWindow->compactShowing() && !m_services.trayWindow->inTray());
    return m_services.masterPassword->unlocked() && m_services.salt->hasSalt() && mainWindow
        && !m_services.navigator->dialogShown() && !OpenDataDialogs::instance().any();
}

void DataCommandInbox::deliver()
{
    if (m_pending.isEmpty() || !canShow())
        return;
    // Taken off the queue before presenting: a stackChanged raised by the new dialog calls
    // deliver() again, which must not find this command still first.
    const DataCommand command = m_pending.takeFirst();
    m_services.navigator->presentDialog(QStringLiteral("DataCommandSheet"), sheetProperties(command));
}

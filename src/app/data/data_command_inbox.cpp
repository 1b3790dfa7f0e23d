#include "app/data/data_command_inbox.h"

#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"

#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

DataCommandInbox::DataCommandInbox(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &DataCommandInbox::deliver);
    connect(m_services.salt, &SaltNotifier::changed, this, &DataCommandInbox::deliver);
}

QVariantMap DataCommandInbox::sheetProperties(const DataCommand &command)
{
    QString kind = QStringLiteral("import");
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
    if (!command)
        return;
    m_pending = std::move(command);
    if (!m_services.masterPassword->unlocked() || !m_services.salt->hasSalt()) {
        m_services.notices->show(QStringLiteral("Sblocca il vault: poi Velandra ti chiederà di confermare %1 di %2.")
                                     .arg(m_pending->kind == DataCommand::Import ? QStringLiteral("l'importazione")
                                                                                 : QStringLiteral("l'esportazione"),
                                         QFileInfo(m_pending->file).fileName()),
            6000);
        return;
    }
    deliver();
}

void DataCommandInbox::deliver()
{
    if (!m_pending || !m_services.masterPassword->unlocked() || !m_services.salt->hasSalt())
        return;
    const DataCommand command = *std::exchange(m_pending, std::nullopt);
    m_services.navigator->presentDialog(QStringLiteral("DataCommandSheet"), sheetProperties(command));
}

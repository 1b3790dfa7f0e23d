#pragma once

#include "app/shell/app_services.h"
#include "core/io/data_command.h"

#include <QObject>
#include <QStringList>

#include <optional>

// Where an import or export asked for on the command line waits for the user: handed to
// the running copy, it is shown as the confirmation sheet ("DataCommandSheet") once the
// vault is open, and never carried out without the user's say in the window. A command
// that arrives while the vault is locked or no one is signed in is kept (the latest one)
// until the vault opens.
class DataCommandInbox : public QObject
{
    Q_OBJECT

public:
    explicit DataCommandInbox(const AppServices &services, QObject *parent = nullptr);

    // The arguments of a launch; those without a command are left alone.
    void receive(const QStringList &arguments, const QString &workingFolder);

    const std::optional<DataCommand> &pending() const { return m_pending; }

    // The properties the sheet is opened with.
    static QVariantMap sheetProperties(const DataCommand &command);

private:
    void deliver();

    AppServices m_services;
    std::optional<DataCommand> m_pending;
};

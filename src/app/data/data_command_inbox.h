#pragma once

#include "app/shell/app_services.h"
#include "core/io/data_command.h"

#include <QObject>
#include <QStringList>

#include <optional>

// Where imports and exports asked for on the command line wait for the user: handed to
// the running copy, each is shown as the confirmation sheet ("DataCommandSheet"), naming
// its file, and never carried out without the user's say in the window. Commands queue in
// the order they came and show one at a time: only in the main window (not in the compact
// popup), with the vault open, and when no other dialog or import or export is open there.
class DataCommandInbox : public QObject
{
    Q_OBJECT

public:
    explicit DataCommandInbox(const AppServices &services, QObject *parent = nullptr);

    // The arguments of a launch; those without a command are left alone.
    void receive(const QStringList &arguments, const QString &workingFolder);

    // The commands still waiting, the next first.
    const QList<DataCommand> &pending() const { return m_pending; }

    // The properties the sheet is opened with.
    static QVariantMap sheetProperties(const DataCommand &command);

private:
    bool canShow() const;
    void deliver();

    AppServices m_services;
    QList<DataCommand> m_pending;
};

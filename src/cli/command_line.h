#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One option of a command: a flag when it takes no value.
struct OptionSpec
{
    QString name; // without the leading "--"
    QString valueName; // empty for a flag
    QString help;
};

// One command of velandra-cli as its help, the man page and the completion describe it.
struct CommandSpec
{
    QString name;
    QString arguments; // "ENTRY", "FILE", or empty
    int requiredArguments = 0;
    QString summary;
    QList<OptionSpec> options;
};

// A parsed command line.
struct Invocation
{
    const CommandSpec *command = nullptr;
    QStringList arguments;
    QHash<QString, QString> values; // options with a value
    QStringList flags;
    bool help = false;

    bool has(const QString &name) const { return flags.contains(name) || values.contains(name); }
    QString value(const QString &name) const { return values.value(name); }
};

// Parses `arguments` (without the program name) against `commands`; throws CliFailure
// with ExitCode::Usage for an unknown command or option, a missing value or argument.
// "--name=value" and "--name value" both work; "--" ends the options.
Invocation parseCommandLine(const QStringList &arguments, const QList<CommandSpec> &commands);

// The help of one command, and the overview of all of them, in the terminal's width.
QString commandHelp(const CommandSpec &command);
QString overviewHelp(const QList<CommandSpec> &commands);
// The overview, then each command under a heading of its own: what the man page is made of.
QString fullHelp(const QList<CommandSpec> &commands);
// A bash completion script for the commands and their options.
QString bashCompletion(const QList<CommandSpec> &commands);

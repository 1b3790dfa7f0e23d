/*
 * Turns the words after the program name into an Invocation, and renders the same command table as
 * help texts and a bash completion script. parseCommandLine picks the command from the first word,
 * sorts the remaining words into flags, values and plain arguments, and checks the argument count
 * last. Every rejection goes through refuse, which throws CliFailure with the usage exit code.
 * Options are matched by name but not interpreted: their values stay plain text.
 */
#include "cli/command_line.h"

#include "cli/cli_failure.h"

namespace {

// The pointer leads into the command's own option list and is null for an unknown name.
const OptionSpec *findOption(const CommandSpec &command, const QString &name)
{
    for (const OptionSpec &option : command.options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// It never returns, and parseCommandLine relies on that: the code after a refused null pointer
// dereferences it.
[[noreturn]] void refuse(const QString &message)
{
    throw CliFailure(ExitCode::Usage, message + QStringLiteral("\nVedi «velandra-cli --help»."));
}

QString optionLabel(const OptionSpec &option)
{
    QString label = QStringLiteral("--") + option.name;
    if (!option.valueName.isEmpty())
        label += QLatin1Char(' ') + option.valueName;
    return label;
}

// Two columns: the label, and the help text aligned after the longest label.
QString twoColumns(const QList<QPair<QString, QString>> &rows)
{
    qsizetype width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    QString text;
    // Two spaces, the label padded to the longest plus two, then the help: with a longest label of
    // 10 characters, such as "--length N", every help text starts after 14.
    for (const auto &row : rows)
        text += QStringLiteral("  ") + row.first.leftJustified(width + 2) + row.second + QLatin1Char('\n');
    return text;
}

} // namespace

// The result points into `commands`, so that list must outlive it and stay unchanged.
Invocation parseCommandLine(const QStringList &arguments, const QList<CommandSpec> &commands)
{
    Invocation invocation;
    if (arguments.isEmpty())
        refuse(QStringLiteral("Indica un comando."));
    const QString &name = arguments.constFirst();
    for (const CommandSpec &command : commands) {
        if (command.name == name)
            invocation.command = &command;
    }
    if (!invocation.command)
        refuse(QStringLiteral("Comando sconosciuto: %1").arg(name));
    const CommandSpec &command = *invocation.command;

    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone "-" counts as an argument, and after "--" so does everything, dashes or not.
        if (optionsEnded || !argument.startsWith(QLatin1String("-")) || argument == QLatin1String("-")) {
            invocation.arguments.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            // Parsing goes on, so an unknown option is still refused; only the argument count is
            // waived below.
            invocation.help = true;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--")))
            refuse(QStringLiteral("Opzione sconosciuta per %1: %2").arg(command.name, argument));
        QString optionName = argument.mid(2);
        std::optional<QString> inlineValue;
        // The first "=" splits: "--notes=a=b" gives the name "notes" and the value "a=b".
        if (const qsizetype equals = optionName.indexOf(QLatin1Char('=')); equals >= 0) {
            inlineValue = optionName.mid(equals + 1);
            optionName.truncate(equals);
        }
        const OptionSpec *option = findOption(command, optionName);
        if (!option)
            refuse(QStringLiteral("Opzione sconosciuta per %1: --%2").arg(command.name, optionName));
        if (option->valueName.isEmpty()) {
            // Even an empty value, as in "--json=", is refused for a flag.
            if (inlineValue)
                refuse(QStringLiteral("L'opzione --%1 non vuole un valore.").arg(optionName));
            invocation.flags.append(optionName);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                refuse(QStringLiteral("L'opzione --%1 vuole un valore (%2).").arg(optionName, option->valueName));
            // The next word is taken whatever it looks like: "--notes --json" stores "--json" as
            // the notes. The ++i keeps the loop from reading it again.
            inlineValue = arguments.at(++i);
        }
        // A repeated option keeps its last value.
        invocation.values.insert(optionName, *inlineValue);
    }
    if (invocation.help)
        return invocation;
    // A command takes at most one argument, and an empty label means none.
    const qsizetype allowed = command.arguments.isEmpty() ? 0 : 1;
    if (invocation.arguments.size() < command.requiredArguments)
        refuse(QStringLiteral("%1 vuole l'argomento %2.").arg(command.name, command.arguments));
    if (invocation.arguments.size() > allowed)
        refuse(QStringLiteral("Troppi argomenti per %1: %2").arg(command.name, invocation.arguments.join(u' ')));
    return invocation;
}

QString commandHelp(const CommandSpec &command)
{
    QString usage = QStringLiteral("Uso: velandra-cli ") + command.name;
    if (!command.arguments.isEmpty()) {
        usage += command.requiredArguments ? QLatin1Char(' ') + command.arguments
                                           : QStringLiteral(" [%1]").arg(command.arguments);
    }
    if (!command.options.isEmpty())
        usage += QStringLiteral(" [opzioni]");
    QList<QPair<QString, QString>> rows;
    for (const OptionSpec &option : command.options)
        rows.append({optionLabel(option), option.help});
    rows.append({QStringLiteral("-h, --help"), QStringLiteral("mostra questo aiuto")});
    return usage + QStringLiteral("\n\n") + command.summary + QStringLiteral("\n\nOpzioni:\n") + twoColumns(rows);
}

QString overviewHelp(const QList<CommandSpec> &commands)
{
    QList<QPair<QString, QString>> rows;
    // Only the summary's first line is shown, so the part before the first line break has to make
    // sense alone.
    for (const CommandSpec &command : commands)
        rows.append({command.name, command.summary.section(QLatin1Char('\n'), 0, 0)});
    return QStringLiteral("Uso: velandra-cli COMANDO [opzioni]\n\n"
                          "Il vault di Velandra dal terminale e dagli script.\n\nComandi:\n")
        + twoColumns(rows)
        + QStringLiteral("\n«velandra-cli COMANDO --help» descrive un comando.\n"
                         "Codici di uscita: 0 riuscito, 1 errore, 2 uso errato o voce ambigua, "
                         "3 non autenticato, vault bloccato o master password errata, 4 server non raggiungibile.\n");
}

QString fullHelp(const QList<CommandSpec> &commands)
{
    QString text = overviewHelp(commands);
    for (const CommandSpec &command : commands) {
        // The heading then an indented line: the man page makes a section of it.
        QString help = commandHelp(command);
        // The options heading goes, while the blank line before the rows stays.
        help.replace(QStringLiteral("\nOpzioni:\n"), QStringLiteral("\n"));
        text += QStringLiteral("\nComando %1:\n  ").arg(command.name) + help;
    }
    return text;
}

// Builds one `case` branch per command, then the shell function around them. At word 1 it offers
// the commands; later it offers the command's options, or a value when the previous word is in
// `valued`: fixed words for --category and --field, file names for the rest.
QString bashCompletion(const QList<CommandSpec> &commands)
{
    QStringList names;
    QString cases;
    for (const CommandSpec &command : commands) {
        names.append(command.name);
        QStringList options {QStringLiteral("--help")};
        QStringList valued;
        for (const OptionSpec &option : command.options) {
            options.append(QStringLiteral("--") + option.name);
            if (!option.valueName.isEmpty())
                valued.append(QStringLiteral("--") + option.name);
        }
        // For `generate` the branch reads options="--help --length --no-upper ..." and
        // valued="--length".
        cases += QStringLiteral("    %1) options=\"%2\"; valued=\"%3\" ;;\n")
                     .arg(command.name, options.join(u' '), valued.join(u' '));
    }
    return QStringLiteral(
        "# bash completion for velandra-cli (generated by velandra-cli --bash-completion)\n"
        "_velandra_cli() {\n"
        "  local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}\n"
        "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
        "    COMPREPLY=($(compgen -W \"%1 --help --version\" -- \"$current\"))\n"
        "    return\n"
        "  fi\n"
        "  local options valued\n"
        "  case ${COMP_WORDS[1]} in\n"
        "%2"
        "    *) return ;;\n"
        "  esac\n"
        "  case \" $valued \" in\n"
        "    *\" $previous \"*)\n"
        "      case $previous in\n"
        "        --category) COMPREPLY=($(compgen -W \"Login Email Social Lavoro Banca Wifi Altro\" -- \"$current\")) "
        ";;\n"
        "        --field) COMPREPLY=($(compgen -W \"provider username password notes category\" -- \"$current\")) ;;\n"
        "        *) COMPREPLY=($(compgen -f -- \"$current\")) ;;\n"
        "      esac\n"
        "      return ;;\n"
        "  esac\n"
        "  COMPREPLY=($(compgen -W \"$options\" -- \"$current\"))\n"
        "}\n"
        "complete -F _velandra_cli velandra-cli\n")
        .arg(names.join(u' '), cases);
}

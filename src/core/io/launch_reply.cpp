/*
 * Answers a launch that asks for the help or the version with the text to print, and returns none
 * for other launches. It looks at the arguments alone and prints nothing itself, so output and
 * exit are up to the caller. The format names come from data_command, which keeps the help in step
 * with what --format accepts.
 */
#include "core/io/launch_reply.h"

#include "core/io/data_command.h"

namespace launch_reply {

std::optional<QString> text(const QStringList &arguments, const QString &version)
{
    // Leaves out the program's own name, so that it cannot be taken for an option.
    const QStringList asked = arguments.mid(1);
    // Tested before --version, which is why the help wins when both are present, in whatever
    // order.
    if (asked.contains(QStringLiteral("--help")) || asked.contains(QStringLiteral("-h"))) {
        return QStringLiteral("Uso: velandra [opzioni]\n"
                              "\n"
                              "Velandra custodisce le tue password. Senza opzioni apre la finestra, o porta\n"
                              "in primo piano quella della copia già avviata.\n"
                              "\n"
                              "Opzioni:\n"
                              "  --import FILE    importa FILE; la finestra chiede conferma prima di leggerlo\n"
                              "  --format NOME    con --import, il formato del file, uno fra:\n"
                              "                   %1\n"
                              "  --export FILE    esporta il vault in FILE: in chiaro se finisce con .csv,\n"
                              "                   altrimenti come backup cifrato\n"
                              "  --popup          apre il popup compatto (da legare a una scorciatoia)\n"
                              "  --autostart      avvio all'accesso al desktop: resta nell'area di notifica\n"
                              "  --help           mostra questo aiuto ed esce\n"
                              "  --version        mostra la versione ed esce\n")
            .arg(data_command::formatNames().join(QStringLiteral(", ")));
    }
    if (asked.contains(QStringLiteral("--version")))
        return QStringLiteral("Velandra %1\n").arg(version);
    return std::nullopt;
}

} // namespace launch_reply

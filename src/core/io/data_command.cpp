/*
 * Turns the import and export options of a command line into a DataCommand, checks its file
 * against the disk, and rewrites the arguments with an absolute path. parse() works on the text
 * alone and throws on a malformed command, while fileRefusal() queries the file system and returns
 * its message. parse() and withAbsoluteFile() resolve paths by the same rule, so rewritten
 * arguments give the same file under another working folder.
 */
#include "core/io/data_command.h"

#include "core/io/import_format.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace data_command {
namespace {

const QString importOption = QStringLiteral("--import");
const QString exportOption = QStringLiteral("--export");
const QString formatOption = QStringLiteral("--format");

[[noreturn]] void refuse(const QString &message)
{
    // The text is stored as UTF-8, so whoever catches it must decode what() as UTF-8 to keep
    // letters such as "è".
    throw std::invalid_argument(message.toStdString());
}

// The value after option `index`, which must be there and not be another option.
QString valueAfter(const QStringList &arguments, qsizetype index)
{
    const QString &option = arguments.at(index);
    // The bound is tested first, since at() must not go past the end. A file whose name starts
    // with "--" can still be given as "./--name".
    if (index + 1 >= arguments.size() || arguments.at(index + 1).startsWith(QStringLiteral("--")))
        refuse(QStringLiteral("%1 vuole il nome di un file.").arg(option));
    return arguments.at(index + 1);
}

QString absolute(const QString &file, const QString &workingFolder)
{
    // With "/home/u" as the folder, "../a.csv" becomes "/home/a.csv"; a path that is already
    // absolute ignores the folder.
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(file));
}

} // namespace

std::optional<DataCommand> parse(const QStringList &arguments, const QString &workingFolder)
{
    std::optional<DataCommand> command;
    std::optional<QString> format;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == importOption || argument == exportOption) {
            if (command)
                refuse(QStringLiteral("Indica un solo comando fra --import e --export."));
            command = DataCommand {argument == importOption ? DataCommand::Import : DataCommand::Export,
                absolute(valueAfter(arguments, i), workingFolder), QString()};
            // Steps over the file, so that the loop does not read it as an argument of its own.
            ++i;
        } else if (argument == formatOption) {
            if (format)
                refuse(QStringLiteral("--format è indicato due volte."));
            if (i + 1 >= arguments.size())
                refuse(QStringLiteral("--format vuole il nome di un formato."));
            format = arguments.at(++i);
        }
    }
    // Judged after the loop, because --format may come before --import.
    if (format) {
        if (!command || command->kind != DataCommand::Import)
            refuse(QStringLiteral("--format vale solo con --import."));
        // One arg() call takes both texts, so a "%2" typed inside the name is not filled in as a
        // placeholder.
        if (!import_format::fromName(*format))
            refuse(QStringLiteral("Formato sconosciuto: %1. Formati: %2.")
                       .arg(*format, formatNames().join(QStringLiteral(", "))));
        command->format = *format;
    }
    return command;
}

std::optional<QString> fileRefusal(const DataCommand &command)
{
    const QFileInfo file(command.file);
    if (command.kind == DataCommand::Export) {
        if (!QFileInfo(file.absolutePath()).isDir())
            return QStringLiteral("La cartella %1 non esiste.").arg(QDir::toNativeSeparators(file.absolutePath()));
        if (file.isDir())
            return QStringLiteral("%1 è una cartella, non un file.").arg(QDir::toNativeSeparators(command.file));
        return std::nullopt;
    }
    // Existence goes first: a missing file is also unreadable and would otherwise get the message
    // about permissions.
    if (!file.exists())
        return QStringLiteral("Il file %1 non esiste.").arg(QDir::toNativeSeparators(command.file));
    if (file.isDir())
        return QStringLiteral("%1 è una cartella, non un file.").arg(QDir::toNativeSeparators(command.file));
    if (!file.isReadable())
        return QStringLiteral("Non hai il permesso di leggere %1.").arg(QDir::toNativeSeparators(command.file));
    return std::nullopt;
}

QStringList formatNames()
{
    QStringList names;
    for (const ImportFormat format : import_format::all())
        names << import_format::name(format);
    return names;
}

QStringList withAbsoluteFile(const QStringList &arguments, const QString &workingFolder)
{
    QStringList handed = arguments;
    // The bound leaves a trailing option without a value as it is; parse() is what refuses it.
    for (qsizetype i = 1; i + 1 < handed.size(); ++i)
        if (handed.at(i) == importOption || handed.at(i) == exportOption)
            handed[i + 1] = absolute(handed.at(i + 1), workingFolder);
    return handed;
}

} // namespace data_command

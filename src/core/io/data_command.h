#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// An import or export asked for on the command line (`velandra --import FILE [--format
// NAME]`, `velandra --export FILE`). The launching copy reads it, makes the file's path
// absolute (the running copy has another working folder) and hands the arguments over;
// the running copy reads them again and asks the user in its window before doing anything.
// No option carries a secret: the passwords are typed in the window.
struct DataCommand
{
    enum Kind { Import, Export };

    Kind kind = Import;
    QString file; // absolute
    QString format; // a name of import_format; empty: the one the header shows

    // An export to a file named *.csv is the plain CSV; any other file is the backup.
    bool plainCsv() const { return kind == Export && file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive); }

    friend bool operator==(const DataCommand &, const DataCommand &) = default;
};

namespace data_command {

// The command among `arguments` (the program's name first), with a relative file taken
// from `workingFolder`; none when the launch asks for neither. Options that are not about
// import or export are left to whoever reads them. Throws std::invalid_argument with an
// Italian message for a malformed one: a missing file, an unknown format, --format
// without --import, both commands, or one given twice.
std::optional<DataCommand> parse(const QStringList &arguments, const QString &workingFolder);

// Why the launching copy cannot go on with the command's file, in Italian; none when it
// can: an import's file must be a file this user can read, an export's folder must exist.
// Checked in the terminal the command was typed in, before anything is handed over.
std::optional<QString> fileRefusal(const DataCommand &command);

// The names --format takes, as a help text lists them.
QStringList formatNames();

// `arguments` with the command's file made absolute, as handed to the running copy.
QStringList withAbsoluteFile(const QStringList &arguments, const QString &workingFolder);

} // namespace data_command

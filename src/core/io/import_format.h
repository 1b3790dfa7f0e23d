#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The exports the importer reads. Chrome and Edge write the same file.
enum class ImportFormat {
    BitwardenCsv,
    BitwardenJson,
    KeePassXc,
    OnePassword,
    ChromeEdge,
    Firefox,
    ProtonPass,
    VelandraCsv, // the plain CSV this app exports
    Generic, // any CSV with a header row; the user says which column is what
};

namespace import_format {

// Every format, in the order a picker lists them.
QList<ImportFormat> all();

// The name on the command line ("bitwarden", "keepassxc", ...) and the label a picker shows.
QString name(ImportFormat format);
QString label(ImportFormat format);
std::optional<ImportFormat> fromName(QStringView name);

// The format whose published header this is, compared without regard to case, spaces
// around names or column order; none when no known layout matches (the generic mapping
// is never recognised: the user chooses it).
std::optional<ImportFormat> recognise(const QStringList &header);

} // namespace import_format

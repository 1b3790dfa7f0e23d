#pragma once

#include <QByteArrayView>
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
    LastPass,
    Dashlane,
    ApplePasswords,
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

// The format a whole file shows: Bitwarden's JSON by its shape, a CSV by its header row.
// Only the first record is read, so a file broken further down still shows its format.
std::optional<ImportFormat> recogniseFile(QByteArrayView bytes);

} // namespace import_format

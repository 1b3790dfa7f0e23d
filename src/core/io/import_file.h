#pragma once

#include "core/io/csv_import.h"
#include "core/io/import_format.h"
#include "core/vault/passwords.h"

#include <QByteArrayView>

#include <optional>

// An export file of another manager, read whole into plain vault entries.
struct ImportedFile
{
    ImportFormat format;
    QList<Passwords> entries; // plain, without id; blank rows left out
    // The header's names of the columns with values that no entry keeps (CSV only).
    QStringList droppedColumns {};
};

namespace import_file {

// Reads `bytes` as `format`, or as the format its header (or JSON shape) shows when none
// is given. Generic takes the columns from `columns`. Throws ImportError when the file is
// empty, malformed, not recognised, or not of the format asked for: nothing is returned
// for a file that is not read whole.
ImportedFile read(
    QByteArrayView bytes, std::optional<ImportFormat> format = std::nullopt, const GenericColumns &columns = {});

// The first row of a CSV file, for choosing the generic mapping's columns. Throws
// ImportError like read().
QStringList csvHeader(QByteArrayView bytes);

} // namespace import_file

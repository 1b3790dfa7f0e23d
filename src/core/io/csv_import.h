#pragma once

#include "core/io/csv_layouts.h"
#include "core/io/csv_reader.h"
#include "core/io/imported_item.h"

// Which column (0-based) of a CSV of unknown layout holds what; -1 for none.
struct GenericColumns
{
    int provider = -1;
    int username = -1;
    int password = -1;
    int notes = -1;
    int category = -1;

    friend bool operator==(const GenericColumns &, const GenericColumns &) = default;
};

// The items of a CSV file whose first record is its header. Every data row must have as
// many fields as the header: a row that has not is a file that is not what it claims,
// and the whole file is refused (ImportError naming the row's line).
namespace csv_import {

// Throws ImportError when the header lacks a column the layout needs.
QList<ImportedItem> withLayout(const QList<csv::Record> &records, const CsvLayout &layout);

// Throws ImportError when no column is chosen for the password, or a chosen column is
// not in the header.
QList<ImportedItem> withColumns(const QList<csv::Record> &records, const GenericColumns &columns);

// The generic mapping's first guess from the header's names, English or Italian ("Nome",
// "Utente", "Parola chiave", "Note", "Categoria", "Title", "Login", ...), compared without
// case, spaces, "-", "_" or "."; -1 where no name fits. No column is guessed twice.
GenericColumns guessColumns(const QStringList &header);

// The header's names of the columns that hold a value in some row and are not read into
// the entries (by the layout, or by the chosen columns): the preview names them.
QStringList droppedColumns(const QList<csv::Record> &records, const CsvLayout &layout);
QStringList droppedColumns(const QList<csv::Record> &records, const GenericColumns &columns);

} // namespace csv_import

/*
 * Turns the bytes of an export into plain vault entries. read() settles the format, from the
 * caller or from the content, and has the JSON or the CSV reader produce ImportedItems, which
 * toEntry() then converts. An ImportError from any step passes through to the caller, so a partial
 * list is never returned.
 */
#include "core/io/import_file.h"

#include "core/io/bitwarden_json_import.h"
#include "core/io/csv_reader.h"
#include "core/io/import_error.h"

namespace import_file {
namespace {

QByteArrayView withoutBom(QByteArrayView bytes)
{
    // The result is a view into the same bytes, so the caller's buffer must outlive it.
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

bool looksLikeJson(QByteArrayView bytes)
{
    // The first byte that is not blank decides: "\n {" is taken for JSON, while "[" or a letter
    // goes to the CSV reader.
    for (const char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c == '{';
    return false;
}

// `format` is both input and output: when empty it is filled from the header, and read() relies on
// it being set on return.
QList<ImportedItem> csvItems(
    QByteArrayView bytes, std::optional<ImportFormat> &format, const GenericColumns &columns, QStringList &dropped)
{
    const QList<csv::Record> records = csv::read(bytes);
    if (records.isEmpty())
        throw ImportError(QStringLiteral("Il file è vuoto."));
    if (!format) {
        format = import_format::recognise(records.front().fields);
        if (!format)
            throw ImportError::atLine(records.front().line,
                QStringLiteral("formato non riconosciuto. Scegli il formato o indica tu le colonne."));
    }
    if (*format == ImportFormat::Generic) {
        QList<ImportedItem> items = csv_import::withColumns(records, columns);
        dropped = csv_import::droppedColumns(records, columns);
        return items;
    }
    // The pointer is followed unchecked, so a format that reaches this line must have a layout;
    // JSON and Generic have been handled before.
    const CsvLayout &layout = *csv_layouts::find(*format);
    QList<ImportedItem> items = csv_import::withLayout(records, layout);
    dropped = csv_import::droppedColumns(records, layout);
    return items;
}

} // namespace

ImportedFile read(QByteArrayView bytes, std::optional<ImportFormat> format, const GenericColumns &columns)
{
    bytes = withoutBom(bytes);
    if (bytes.trimmed().isEmpty())
        throw ImportError(QStringLiteral("Il file è vuoto."));
    QList<ImportedItem> items;
    QStringList dropped;
    if (format == ImportFormat::BitwardenJson || (!format && looksLikeJson(bytes))) {
        format = ImportFormat::BitwardenJson;
        items = bitwarden_json_import::read(bytes);
    } else {
        items = csvItems(bytes, format, columns, dropped);
    }
    ImportedFile file {*format, {}, dropped};
    file.entries.reserve(items.size());
    for (const ImportedItem &item : items)
        if (std::optional<Passwords> entry = item.toEntry())
            file.entries.append(std::move(*entry));
    return file;
}

QStringList csvHeader(QByteArrayView bytes)
{
    // Parses the whole file, unlike recogniseFile(), so a malformed record further down throws
    // here too.
    const QList<csv::Record> records = csv::read(bytes);
    if (records.isEmpty())
        throw ImportError(QStringLiteral("Il file è vuoto."));
    return records.front().fields;
}

} // namespace import_file

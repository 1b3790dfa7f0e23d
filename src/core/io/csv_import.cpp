/*
 * Maps parsed CSV records to items, with the first record taken as the header. There are two ways
 * in: withLayout finds columns by header name for a known format, and withColumns takes column
 * positions chosen for a generic file. Both demand that each row is as wide as the header, which
 * lets them read fields by position without further checks. The first bad row throws, so a caller
 * gets all items or none.
 */
#include "core/io/csv_import.h"

#include "core/io/import_error.h"

#include <QHash>
#include <QRegularExpression>

namespace csv_import {
namespace {

// Must run before anything touches the first record or reserves space for size minus one, since
// both need at least one record.
void requireHeader(const QList<csv::Record> &records)
{
    if (records.isEmpty())
        throw ImportError(QStringLiteral("Il file è vuoto."));
}

void requireWidth(const csv::Record &record, qsizetype width)
{
    if (record.fields.size() != width)
        throw ImportError::atLine(record.line,
            QStringLiteral("%1 colonne invece delle %2 dell'intestazione.").arg(record.fields.size()).arg(width));
}

// A row's fields by the header's lower-case column names.
class Row
{
public:
    // Only references are kept, so the index and the fields must outlive the Row. In withLayout it
    // is a temporary that lives just for the call to itemOf.
    Row(const QHash<QString, qsizetype> &index, const QStringList &fields)
        : m_index(index)
        , m_fields(fields)
    { }

    QString operator[](const QString &column) const
    {
        // An empty name means that the layout has no such column. A name the header lacks gives an
        // empty text too, so optional columns need no special care. Names must be lower-case, as
        // the index keys are.
        if (column.isEmpty())
            return {};
        const auto found = m_index.constFind(column);
        return found == m_index.constEnd() ? QString() : m_fields.at(*found);
    }

private:
    const QHash<QString, qsizetype> &m_index;
    const QStringList &m_fields;
};

ImportedItem itemOf(const Row &row, const CsvLayout &layout)
{
    ImportedItem item;
    item.name = row[layout.name];
    item.url = row[layout.url];
    item.username = row[layout.username];
    // The fallback column stands in for an empty username and is then no extra.
    QString usedAsUsername;
    // If the fallback is "email" and the username is empty, the email becomes the username and is
    // skipped among the extras below. With a username present, the email stays an extra if the
    // layout lists it.
    if (item.username.isEmpty() && !layout.usernameFallback.isEmpty()) {
        item.username = row[layout.usernameFallback];
        usedAsUsername = layout.usernameFallback;
    }
    item.password = row[layout.password];
    item.notes = row[layout.notes];
    item.category = row[layout.category];
    for (const QString &column : layout.folders)
        item.folders.append(row[column]);
    // Tags may be split by commas or semicolons: "a, b;c" gives the folders "a", "b" and "c". The
    // expression is static, so it is built once and not for each row.
    static const QRegularExpression tagSeparator(QStringLiteral("[,;]"));
    for (const QString &tag : row[layout.tags].split(tagSeparator, Qt::SkipEmptyParts))
        item.folders.append(tag.trimmed());
    const QString type = row[layout.type].trimmed().toLower();
    item.wifi = type == QLatin1String("wifi") || type == QLatin1String("wi-fi");
    for (const auto &[column, label] : layout.extras)
        if (column != usedAsUsername)
            item.extras.append({label, row[column]});
    return item;
}

} // namespace

QList<ImportedItem> withLayout(const QList<csv::Record> &records, const CsvLayout &layout)
{
    requireHeader(records);
    const csv::Record &header = records.front();
    // Header names are trimmed and lower-cased, so " Password " is found as "password". When a
    // name occurs twice, the later column wins.
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < header.fields.size(); ++i)
        index.insert(header.fields.at(i).trimmed().toLower(), i);
    // Checked before any row is converted, so a file from another program fails with the missing
    // column's name instead of giving items with empty fields.
    for (const QString &column : layout.required)
        if (!index.contains(column))
            throw ImportError::atLine(header.line,
                QStringLiteral("l'intestazione non è quella di un'esportazione di %1: manca la colonna \"%2\".")
                    .arg(import_format::label(layout.format), column));

    QList<ImportedItem> items;
    items.reserve(records.size() - 1);
    for (qsizetype r = 1; r < records.size(); ++r) {
        requireWidth(records.at(r), header.fields.size());
        items.append(itemOf(Row(index, records.at(r).fields), layout));
    }
    return items;
}

QList<ImportedItem> withColumns(const QList<csv::Record> &records, const GenericColumns &columns)
{
    requireHeader(records);
    const qsizetype width = records.front().fields.size();
    // A negative position means that no column was chosen. That is accepted for the other fields,
    // which then stay empty, but not for the password.
    if (columns.password < 0)
        throw ImportError(QStringLiteral("Scegli la colonna che contiene la password."));
    // Positions count from 0, so in a file of 4 columns the highest valid choice is 3. Together
    // with the width check per row this keeps the reads below in range.
    for (const int column : {columns.provider, columns.username, columns.password, columns.notes, columns.category})
        if (column >= width)
            throw ImportError(QStringLiteral("La colonna scelta non è nel file."));

    const auto value = [](const QStringList &fields, int column) { return column < 0 ? QString() : fields.at(column); };
    QList<ImportedItem> items;
    items.reserve(records.size() - 1);
    for (qsizetype r = 1; r < records.size(); ++r) {
        const csv::Record &record = records.at(r);
        requireWidth(record, width);
        ImportedItem item;
        item.name = value(record.fields, columns.provider);
        item.username = value(record.fields, columns.username);
        item.password = value(record.fields, columns.password);
        item.notes = value(record.fields, columns.notes);
        // The chosen category column is passed on as a folder, while withLayout fills the item's
        // category from its own column.
        item.folders.append(value(record.fields, columns.category));
        items.append(item);
    }
    return items;
}

} // namespace csv_import

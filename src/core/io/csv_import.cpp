/*
 * Turns parsed CSV records, the first of them the header, into ImportedItem values. withLayout
 * finds columns by name from a known CsvLayout, while withColumns takes column indexes, which
 * guessColumns can propose from the header's names. Both check the header first and then the width
 * of each row before reading it, which is what makes the later lookups by index valid. The
 * droppedColumns overloads run over the same records and report the columns with values that the
 * chosen mapping would leave behind.
 */
#include "core/io/csv_import.h"

#include "core/io/import_error.h"

#include <QHash>
#include <QRegularExpression>

namespace csv_import {
namespace {

void requireHeader(const QList<csv::Record> &records)
{
    if (records.isEmpty())
        throw ImportError(QStringLiteral("Il file è vuoto."));
}

// Must run before a row's fields are read by column index: the indexes come from the header, and a
// shorter row would be read past its end.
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
    Row(const QHash<QString, qsizetype> &index, const QStringList &fields)
        : m_index(index)
        , m_fields(fields)
    { }

    // An empty column name means that the layout has no such column. It is answered before the
    // lookup because a header may itself hold a nameless column, whose values would otherwise land
    // in each field the layout leaves out. A column missing from the file also gives an empty
    // string, so optional columns need no check by the caller.
    QString operator[](const QString &column) const
    {
        if (column.isEmpty())
            return {};
        const auto found = m_index.constFind(column);
        return found == m_index.constEnd() ? QString() : m_fields.at(*found);
    }

private:
    // References, not copies: the index is shared by the rows of a file, and a Row must not
    // outlive it or the record it reads.
    const QHash<QString, qsizetype> &m_index;
    const QStringList &m_fields;
};

// Bitwarden's "fields" column: one "name: value" line per field.
QList<CustomField> customFieldsOf(const QString &lines)
{
    QList<CustomField> fields;
    for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only the first ": " separates, so "PIN: 12: 34" gives the name "PIN" and the value "12:
        // 34". A line without one is kept as a value with no name.
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0)
            fields.append({QString(), line.trimmed(), false});
        else
            fields.append({line.left(colon).trimmed(), line.mid(colon + 2), false});
    }
    return fields;
}

// Columns the layout leaves out, or the file lacks, come back empty from Row, so the same steps
// serve all the layouts.
ImportedItem itemOf(const Row &row, const CsvLayout &layout)
{
    ImportedItem item;
    item.name = row[layout.name];
    item.url = row[layout.url];
    item.username = row[layout.username];
    // The fallback column stands in for an empty username and is then no extra.
    QString usedAsUsername;
    if (item.username.isEmpty() && !layout.usernameFallback.isEmpty()) {
        item.username = row[layout.usernameFallback];
        usedAsUsername = layout.usernameFallback;
    }
    item.password = row[layout.password];
    item.notes = row[layout.notes];
    item.category = row[layout.category];
    for (const QString &column : layout.folders)
        item.folders.append(row[column]);
    // The tags join the folder names: "work, home;bank" adds "work", "home" and "bank".
    static const QRegularExpression tagSeparator(QStringLiteral("[,;]"));
    for (const QString &tag : row[layout.tags].split(tagSeparator, Qt::SkipEmptyParts))
        item.folders.append(tag.trimmed());
    const QString type = row[layout.type].trimmed().toLower();
    item.wifi = type == QLatin1String("wifi") || type == QLatin1String("wi-fi");
    // The order of the columns decides: a later one is read only while the earlier ones were
    // empty.
    for (const QString &column : layout.totp) {
        if (item.totp.isEmpty())
            item.totp = row[column];
    }
    const QString favorite = row[layout.favorite].trimmed().toLower();
    item.favorite
        = favorite == QLatin1String("1") || favorite == QLatin1String("true") || favorite == QLatin1String("yes");
    item.fields = customFieldsOf(row[layout.fields]);
    item.created = row[layout.created];
    item.modified = row[layout.modified];
    for (const auto &[column, label] : layout.extras)
        if (column != usedAsUsername)
            item.extras.append({label, row[column]});
    return item;
}

// A header name as the guess compares it: "Nome utente", "user_name" and "User-Name" alike.
QString comparable(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[\\s_.\\-]"));
    QString key = name.trimmed().toLower();
    key.remove(separators);
    return key;
}

// The header's columns (by index) that hold a value in some row and `isRead` leaves out.
template<typename IsRead> QStringList unread(const QList<csv::Record> &records, IsRead isRead)
{
    QStringList names;
    if (records.isEmpty())
        return names;
    const QStringList &header = records.front().fields;
    for (qsizetype c = 0; c < header.size(); ++c) {
        if (isRead(c))
            continue;
        // The row's width is checked here because droppedColumns does not call requireWidth, so a
        // short row can reach this point. Values of nothing but spaces do not count.
        const bool holdsValue = std::any_of(records.cbegin() + 1, records.cend(), [c](const csv::Record &record) {
            return c < record.fields.size() && !record.fields.at(c).trimmed().isEmpty();
        });
        if (holdsValue)
            names.append(header.at(c).trimmed());
    }
    return names;
}

} // namespace

// Gives each field the first of its candidate names found in the header, so the order of the names
// outranks the order of the columns: for "Email,Username,Password" the username is column 1, not
// 0. Fields are settled in the order of the lists, and one without a match stays -1.
GenericColumns guessColumns(const QStringList &header)
{
    // Most telling first: a password column is what makes the file worth importing.
    static const QList<QStringList> namesByField {
        {"password", "pass", "pwd", "passwd", "passcode", "parolachiave", "parolad'ordine", "segreto", "secret",
            "chiave", "pin"},
        {"username", "user", "login", "utente", "nomeutente", "utenza", "email", "mail", "emailaddress",
            "indirizzoemail", "posta"},
        {"provider", "name", "title", "nome", "titolo", "servizio", "service", "sito", "site", "website", "sitoweb",
            "account", "voce", "app", "applicazione", "url", "indirizzo", "link", "web", "address"},
        {"notes", "note", "nota", "comment", "comments", "commento", "commenti", "extra", "descrizione", "description",
            "memo", "info", "informazioni"},
        {"category", "categoria", "categorie", "group", "gruppo", "folder", "cartella", "type", "tipo", "tag", "tags",
            "etichetta", "etichette", "collection"},
    };
    QStringList keys;
    for (const QString &name : header)
        keys.append(comparable(name));
    QList<int> chosen(namesByField.size(), -1);
    for (qsizetype field = 0; field < namesByField.size(); ++field) {
        for (const QString &candidate : namesByField.at(field)) {
            // The contains test keeps a column already given to one field from being taken by
            // another, should a name ever stand in two lists.
            for (qsizetype c = 0; c < keys.size() && chosen[field] < 0; ++c)
                if (keys.at(c) == candidate && !chosen.contains(int(c)))
                    chosen[field] = int(c);
            if (chosen[field] >= 0)
                break;
        }
    }
    // The indexes into chosen follow the order of namesByField, password first; reordering the
    // lists means changing them here too.
    return {
        .provider = chosen[2], .username = chosen[1], .password = chosen[0], .notes = chosen[3], .category = chosen[4]};
}

QStringList droppedColumns(const QList<csv::Record> &records, const CsvLayout &layout)
{
    const QStringList read = csv_layouts::readColumns(layout);
    const QStringList header = records.isEmpty() ? QStringList() : records.front().fields;
    // Header names are trimmed and lower-cased as in withLayout, so both agree on which columns
    // are read.
    return unread(records, [&](qsizetype c) { return read.contains(header.at(c).trimmed().toLower()); });
}

QStringList droppedColumns(const QList<csv::Record> &records, const GenericColumns &columns)
{
    // An unchosen field puts -1 in this list, which matches no column.
    const QList<int> read {columns.provider, columns.username, columns.password, columns.notes, columns.category};
    return unread(records, [&](qsizetype c) { return read.contains(int(c)); });
}

QList<ImportedItem> withLayout(const QList<csv::Record> &records, const CsvLayout &layout)
{
    requireHeader(records);
    const csv::Record &header = records.front();
    QHash<QString, qsizetype> index;
    // When two header names are equal after trimming and lower-casing, the later column replaces
    // the earlier one in the index.
    for (qsizetype i = 0; i < header.fields.size(); ++i)
        index.insert(header.fields.at(i).trimmed().toLower(), i);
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
    if (columns.password < 0)
        throw ImportError(QStringLiteral("Scegli la colonna che contiene la password."));
    // Only the upper bound is checked, since a negative index means that no column is chosen.
    // Together with requireWidth on each row, this keeps the lookups below in range.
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
        // The chosen column is treated as a folder name, as a group column is in withLayout, and
        // item.category stays unset.
        item.folders.append(value(record.fields, columns.category));
        items.append(item);
    }
    return items;
}

} // namespace csv_import

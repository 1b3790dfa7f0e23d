/*
 * Maps each import format to its command line name and its label, and recognises a format from a
 * file's content. The name lookups share one table, whose order all() passes on. recogniseFile()
 * tells JSON from CSV by the first byte that matters, then leaves the CSV header to recognise(),
 * which compares it with the known layouts.
 */
#include "core/io/import_format.h"

#include "core/io/csv_layouts.h"
#include "core/io/csv_reader.h"
#include "core/io/import_error.h"

#include <QSet>

namespace import_format {
namespace {

struct Names
{
    ImportFormat format;
    QLatin1String name;
    QString label;
};

const QList<Names> &table()
{
    // Built once, on the first call, so references to its rows stay valid while the program runs.
    // A new ImportFormat needs a row here to be listed and found by name.
    static const QList<Names> names {
        {ImportFormat::BitwardenCsv, QLatin1String("bitwarden"), QStringLiteral("Bitwarden (CSV)")},
        {ImportFormat::BitwardenJson, QLatin1String("bitwarden-json"), QStringLiteral("Bitwarden (JSON non cifrato)")},
        {ImportFormat::KeePassXc, QLatin1String("keepassxc"), QStringLiteral("KeePassXC")},
        {ImportFormat::OnePassword, QLatin1String("1password"), QStringLiteral("1Password")},
        {ImportFormat::ChromeEdge, QLatin1String("chrome"), QStringLiteral("Chrome / Edge")},
        {ImportFormat::Firefox, QLatin1String("firefox"), QStringLiteral("Firefox")},
        {ImportFormat::ProtonPass, QLatin1String("protonpass"), QStringLiteral("Proton Pass")},
        {ImportFormat::LastPass, QLatin1String("lastpass"), QStringLiteral("LastPass")},
        {ImportFormat::Dashlane, QLatin1String("dashlane"), QStringLiteral("Dashlane")},
        {ImportFormat::ApplePasswords, QLatin1String("apple"), QStringLiteral("Password di Apple")},
        {ImportFormat::VelandraCsv, QLatin1String("velandra-csv"), QStringLiteral("Velandra (CSV)")},
        {ImportFormat::Generic, QLatin1String("generic"), QStringLiteral("Altro CSV (scegli le colonne)")},
    };
    return names;
}

const Names &namesOf(ImportFormat format)
{
    for (const Names &names : table())
        if (names.format == format)
            return names;
    // A format without a row gets the last one, so Generic should stay at the end.
    return table().back();
}

} // namespace

QList<ImportFormat> all()
{
    QList<ImportFormat> formats;
    for (const Names &names : table())
        formats.append(names.format);
    return formats;
}

QString name(ImportFormat format)
{
    return namesOf(format).name;
}

QString label(ImportFormat format)
{
    return namesOf(format).label;
}

std::optional<ImportFormat> fromName(QStringView name)
{
    for (const Names &names : table())
        if (name.compare(names.name, Qt::CaseInsensitive) == 0)
            return names.format;
    // An alias outside the table: "edge" is accepted as input, but all() and name() give "chrome"
    // alone.
    if (name.compare(QLatin1String("edge"), Qt::CaseInsensitive) == 0)
        return ImportFormat::ChromeEdge;
    return std::nullopt;
}

std::optional<ImportFormat> recognise(const QStringList &header)
{
    // A set of trimmed, lower-case names makes column order irrelevant: " URL" and "url" are the
    // same entry. The names in a layout's `required` must therefore be lower case to match.
    QSet<QString> columns;
    for (const QString &column : header)
        columns.insert(column.trimmed().toLower());
    // Extra columns do not prevent a match and the first complete layout wins. With one layout
    // requiring {a, b} and another {a, b, c}, the second has to come earlier in the list or it is
    // never reached.
    for (const CsvLayout &layout : csv_layouts::all()) {
        const bool complete = std::all_of(layout.required.cbegin(), layout.required.cend(),
            [&](const QString &column) { return columns.contains(column); });
        if (complete)
            return layout.format;
    }
    return std::nullopt;
}

std::optional<ImportFormat> recogniseFile(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Skips leading blanks and stops at the first other byte; anything but "{" is tried as CSV.
    for (const char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '{')
            return ImportFormat::BitwardenJson;
        break;
    }
    try {
        const std::optional<csv::Record> header = csv::readFirst(bytes);
        return header ? recognise(header->fields) : std::nullopt;
    } catch (const ImportError &) {
        // A malformed first record means an unknown format here, not a failure; the message is
        // dropped.
        return std::nullopt;
    }
}

} // namespace import_format

/*
 * Writes one header record and one record per entry through csv::write, with the values in the
 * column order of csv_layouts::velandraHeader.
 */
#include "core/io/csv_export.h"

#include "core/io/csv_layouts.h"
#include "core/io/csv_writer.h"

namespace csv_export {

QByteArray write(const QList<Passwords> &entries)
{
    QList<QStringList> records;
    records.reserve(entries.size() + 1);
    records.append(csv_layouts::velandraHeader());
    // A column added here must be added at the same place in the header.
    for (const Passwords &e : entries)
        records.append({e.provider, e.username, e.password, e.notes, e.category, e.extras.urls.join(QLatin1Char(',')),
            e.extras.totp});
    return csv::write(records);
}

} // namespace csv_export

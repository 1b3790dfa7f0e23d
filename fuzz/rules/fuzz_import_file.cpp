// An export file comes from anywhere. The first byte picks the format the user would
// have chosen (or none, to recognise it); the rest is the file. Any bytes must either read
// or be refused with an ImportError. Whatever the CSV reader reads must also write out
// and read back to the same records, and its first record must be what the reader of the
// header alone reads; the generic mapping's guess must name columns of the header.
#include "core/io/csv_reader.h"
#include "core/io/csv_writer.h"
#include "core/io/import_error.h"
#include "core/io/import_file.h"
#include "core/io/import_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QList<QStringList> fieldsOf(const QList<csv::Record> &records)
{
    QList<QStringList> fields;
    for (const csv::Record &record : records)
        fields.append(record.fields);
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QList<ImportFormat> formats = import_format::all();
    std::optional<ImportFormat> format;
    if (data[0] < formats.size())
        format = formats.at(data[0]);
    const QByteArrayView file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    try {
        const GenericColumns columns {.provider = 0, .username = 1, .password = 2, .notes = 3, .category = 4};
        import_file::read(file, format, columns);
    } catch (const ImportError &) { }
    (void)import_format::recogniseFile(file);

    QList<csv::Record> records;
    try {
        records = csv::read(file);
    } catch (const ImportError &) {
        return 0;
    }
    const QList<QStringList> fields = fieldsOf(records);
    if (fieldsOf(csv::read(csv::write(fields))) != fields)
        std::abort();
    const std::optional<csv::Record> first = csv::readFirst(file);
    if (first.has_value() != !records.isEmpty() || (first && first->fields != records.front().fields))
        std::abort();
    if (first) {
        const GenericColumns guessed = csv_import::guessColumns(first->fields);
        for (const int column : {guessed.provider, guessed.username, guessed.password, guessed.notes, guessed.category})
            if (column >= first->fields.size())
                std::abort();
    }
    return 0;
}

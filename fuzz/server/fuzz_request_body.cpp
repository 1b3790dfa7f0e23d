// Request bodies are outside input: the first byte picks the table and whether the body
// is read for an insert or an update, the rest is the body. Reading must give typed rows
// of known, writable columns or a 400 error, never anything else; and such a row is
// written back as the JSON library would write it.
#include "common/json_body.h"
#include "rest/row_body.h"
#include "store/row_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto &tables = applicationTables();
    const TableSchema &table = tables[data[0] % tables.size()];
    const bool forInsert = (data[0] & 0x80) != 0;
    const std::string body(reinterpret_cast<const char *>(data + 1), size - 1);

    if (const auto object = parseJsonObject(body)) {
        if (!jsonNestingWithin(body))
            std::abort(); // copying or printing it could exhaust the stack
        (void)stringMember(*object, "email");
        const auto row = rowFromJson(table, *object, forInsert);
        if (const auto *values = std::get_if<RowValues>(&row)) {
            for (const auto &[column, value] : *values) {
                if (table.column(column->name) != column || !column->writable)
                    std::abort();
            }
            // The answer writer must say exactly what the JSON library says.
            std::vector<const ColumnSchema *> columns;
            for (const auto &[column, value] : *values)
                columns.push_back(column);
            std::string written;
            appendRowJson(written, *values, columns);
            if (written != rowJson(*values).dump())
                std::abort();
        } else if (std::get<RestError>(row).status != 400) {
            std::abort();
        }
    }
    return 0;
}

// REST query strings are outside input: the first byte picks the table, the rest is the
// query. Whatever the bytes, parsing must end in a query or a PostgREST error, and every
// accepted filter must name a column of that table with typed values.
#include "common/encoding.h"
#include "rest/rest_query.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto &tables = applicationTables();
    const TableSchema &table = tables[data[0] % tables.size()];
    const std::string_view query(reinterpret_cast<const char *>(data + 1), size - 1);
    const auto result = parseRestQuery(table, query);
    if (const auto *parsed = std::get_if<RestQuery>(&result)) {
        for (const RowFilter &filter : parsed->filters) {
            if (table.column(filter.column->name) != filter.column)
                std::abort();
            if (filter.op != FilterOp::In && filter.values.size() != 1)
                std::abort();
            // Only UTF-8 text may reach the storage: PostgreSQL refuses anything else late.
            for (const CellValue &value : filter.values) {
                if (const auto *text = std::get_if<std::string>(&value); text && !isValidUtf8(*text))
                    std::abort();
            }
        }
    } else if (std::get<RestError>(result).status != 400) {
        std::abort();
    } else {
        (void)std::get<RestError>(result).toResponse(); // must render whatever the input held
    }
    (void)parseInList(query);
    return 0;
}

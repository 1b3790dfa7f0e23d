// Realtime frames are outside input: the first byte picks the framing, the rest is the
// frame. A frame must parse to an envelope or be refused; a join's bindings and filters
// must be read or refused; whatever is accepted must encode again and match rows without
// reading outside them.
#include "realtime/change_message.h"
#include "realtime/channel_join.h"
#include "realtime/phoenix_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
CellValue sampleCell(const ColumnSchema &column)
{
    switch (column.type) {
    case ColumnType::Integer:
        return std::int64_t {7};
    case ColumnType::Boolean:
        return true;
    case ColumnType::Text:
        break;
    }
    return std::string(column.name == "notes" ? "" : "a,b\"(c)");
}

RowValues sampleRow(const TableSchema &table)
{
    RowValues row;
    for (const ColumnSchema &column : table.columns)
        row.emplace_back(&column, sampleCell(column));
    return row;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const PhoenixVersion version = (data[0] & 1) ? PhoenixVersion::V2 : PhoenixVersion::V1;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    // The same text read as a filter of each streamed table.
    for (const TableSchema &table : applicationTables()) {
        if (const auto filters = parseChangeFilter(table, text))
            (void)matchesChangeFilter(*filters, sampleRow(table));
    }

    const auto message = parsePhoenixMessage(text, version);
    if (!message)
        return 0;
    if (!message->payload.is_object())
        std::abort();
    const std::string encoded = encodePhoenixMessage(*message, version);
    if (!parsePhoenixMessage(encoded, version))
        std::abort();
    const auto join = parseChannelJoin(message->payload);
    if (!join)
        return 0;
    for (const ChangeBinding &binding : join->bindings) {
        if (!binding.echoed.contains("id"))
            std::abort();
        if (!binding.table)
            continue;
        for (ChangeType type : {ChangeType::Insert, ChangeType::Update, ChangeType::Delete}) {
            const RowValues row = sampleRow(*binding.table);
            const RowChange change {binding.table, type, row, row, 0};
            if (bindingMatches(binding, change))
                (void)postgresChangesFrame(version, message->topic, {binding.id}, changeDataJson(change));
        }
    }
    return 0;
}

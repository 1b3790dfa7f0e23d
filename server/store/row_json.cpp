/*
 * Turns rows into ordered JSON objects through one shared cell conversion, so a value looks the
 * same whether a whole row or chosen columns are written.
 */
#include "store/row_json.h"

namespace {
nlohmann::ordered_json cellJson(const CellValue &value)
{
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return *number;
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto *text = std::get_if<std::string>(&value))
        return *text;
    // Only std::monostate is left here, so SQL NULL becomes JSON null and its key stays in the
    // object.
    return nullptr;
}
} // namespace

nlohmann::ordered_json rowJson(const RowValues &row)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto &[column, value] : row)
        object[column->name] = cellJson(value);
    return object;
}

nlohmann::ordered_json rowsJson(const std::vector<RowValues> &rows, const std::vector<const ColumnSchema *> &columns)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const RowValues &row : rows) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const ColumnSchema *wanted : columns) {
            // Columns match by pointer, so both sides must point into the same schema; a wanted
            // column absent from the row is left out, not written as null.
            for (const auto &[column, value] : row) {
                if (column == wanted)
                    object[column->name] = cellJson(value);
            }
        }
        array.push_back(std::move(object));
    }
    return array;
}

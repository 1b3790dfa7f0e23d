/*
 * Turns one JSON object into typed cells paired with their columns. rowFromJson checks each key
 * against the table, lets cellFromJson convert the value by column type, then applies the not-null
 * rule. The first error ends the work, and no partial row is returned.
 */
#include "rest/row_body.h"

namespace {
const char *typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
        return "bigint";
    case ColumnType::Boolean:
        return "boolean";
    case ColumnType::Text:
        break;
    }
    return "text";
}

// Null passes for every type here; whether the column allows it is checked by rowFromJson, which
// knows the key for the message.
std::variant<CellValue, RestError> cellFromJson(const ColumnSchema &column, const nlohmann::json &value)
{
    if (value.is_null())
        return CellValue {};
    switch (column.type) {
    case ColumnType::Integer:
        // No conversion between JSON types: 5 is accepted, but 5.0 and "5" are refused.
        if (value.is_number_integer())
            return CellValue {value.get<std::int64_t>()};
        break;
    case ColumnType::Boolean:
        if (value.is_boolean())
            return CellValue {value.get<bool>()};
        break;
    case ColumnType::Text:
        if (value.is_string()) {
            std::string text = value.get<std::string>();
            if (text.find('\0') != std::string::npos)
                return nulInText();
            return CellValue {std::move(text)};
        }
        // PostgreSQL reads a JSON number into a text column as its text.
        if (value.is_number())
            return CellValue {value.dump()};
        break;
    }
    // A string is quoted in the error as its bare text, other values as JSON, such as true or [1].
    return invalidValue(typeName(column.type), value.is_string() ? value.get<std::string>() : value.dump());
}
} // namespace

// Only keys present in the object become cells, so a column left out stays distinct from one set
// to null, and a missing required column is not noticed here. The cells keep pointers to the
// table's columns, so the table must outlive the row.
std::variant<RowValues, RestError> rowFromJson(const TableSchema &table, const nlohmann::json &object, bool forInsert)
{
    if (!object.is_object())
        return RestError {400, "PGRST102", "All object keys must match", std::nullopt, std::nullopt};
    RowValues row;
    for (const auto &[key, value] : object.items()) {
        const ColumnSchema *column = table.column(key);
        if (!column)
            return RestError {400, "PGRST204",
                "Could not find the '" + key + "' column of '" + table.name + "' in the schema cache", std::nullopt,
                std::nullopt};
        if (!column->writable)
            return RestError {400, "428C9",
                forInsert ? "cannot insert a non-DEFAULT value into column \"" + key + "\""
                          : "column \"" + key + "\" can only be updated to DEFAULT",
                "Column \"" + key + "\" is an identity column defined as GENERATED ALWAYS.",
                "Use OVERRIDING SYSTEM VALUE to override."};
        auto cell = cellFromJson(*column, value);
        if (auto *error = std::get_if<RestError>(&cell))
            return std::move(*error);
        if (!column->nullable && std::holds_alternative<std::monostate>(std::get<CellValue>(cell)))
            return RestError {400, "23502",
                "null value in column \"" + key + "\" of relation \"" + table.name + "\" violates not-null constraint",
                std::nullopt, std::nullopt};
        row.emplace_back(column, std::get<CellValue>(std::move(cell)));
    }
    return row;
}

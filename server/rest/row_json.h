#pragma once

#include "rest/rest_error.h"
#include "store/storage.h"

#include <nlohmann/json.hpp>
#include <variant>

// Rows to JSON (columns in table order) and request bodies to typed rows.
nlohmann::ordered_json rowJson(const RowValues &row);
// Only the listed columns of each row, in the listed order.
nlohmann::ordered_json rowsJson(const std::vector<RowValues> &rows, const std::vector<const ColumnSchema *> &columns);

// One object of an insert or update body: every key a writable column of the table, every
// value of the column's type (JSON null for null).
std::variant<RowValues, RestError> rowFromJson(const TableSchema &table, const nlohmann::json &object, bool forInsert);

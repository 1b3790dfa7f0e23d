#pragma once

#include "store/table_schema.h"

#include <utility>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// One typed cell and one row of an application table, column by column.
using CellValue = std::variant<std::monostate, std::int64_t, bool, std::string>;
using RowValues = std::vector<std::pair<const ColumnSchema *, CellValue>>;

// The cell of the named column, or nullptr when the row has no such column.
const CellValue *cellOf(const RowValues &row, std::string_view column);

#pragma once

#include "store/row_values.h"

#include <nlohmann/json.hpp>
#include <vector>

// Rows as clients read them, from REST answers and realtime events alike.
nlohmann::ordered_json rowJson(const RowValues &row); // every column, in the row's order
// Only the listed columns of each row, in the listed order.
nlohmann::ordered_json rowsJson(const std::vector<RowValues> &rows, const std::vector<const ColumnSchema *> &columns);

#pragma once

#include "store/row_values.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Rows as clients read them, from REST answers and realtime events alike.
nlohmann::ordered_json rowJson(const RowValues &row); // every column, in the row's order
// Only the listed columns of each row, in the listed order.
nlohmann::ordered_json rowsJson(const std::vector<RowValues> &rows, const std::vector<const ColumnSchema *> &columns);

// The same JSON text as rowsJson(...).dump() (and, for one row, .at(0).dump()), written
// straight into `out`: an answer of many rows would otherwise build a tree of a string per
// cell and then write it out again character by character. Throws, as dump() does, on
// text that is not UTF-8.
void appendRowsJson(
    std::string &out, const std::vector<RowValues> &rows, const std::vector<const ColumnSchema *> &columns);
void appendRowJson(std::string &out, const RowValues &row, const std::vector<const ColumnSchema *> &columns);

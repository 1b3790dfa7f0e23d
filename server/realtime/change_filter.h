#pragma once

#include "store/row_values.h"

#include <optional>
#include <string_view>
#include <vector>

// The "filter" of a postgres_changes binding: one or more expressions joined by "," (all
// must hold), each `column=[not.]op.value` with op one of eq, neq, lt, lte, gt, gte, in;
// `in` takes (v1,v2,...). A value in double quotes may hold , ( ) and \-escapes.
enum class ChangeFilterOp { Eq, Neq, Lt, Lte, Gt, Gte, In };

struct ChangeFilter
{
    const ColumnSchema *column = nullptr;
    ChangeFilterOp op = ChangeFilterOp::Eq;
    bool negated = false;
    std::vector<CellValue> values; // one, except for In; typed as the column
};

// The expressions, or none when the text is not in the grammar, names a column the table
// does not have, or holds a value the column's type cannot take. An empty text is no filter.
std::optional<std::vector<ChangeFilter>> parseChangeFilter(const TableSchema &table, std::string_view text);

// Whether the row satisfies every expression (a null cell satisfies none, as in SQL).
bool matchesChangeFilter(const std::vector<ChangeFilter> &filters, const RowValues &row);

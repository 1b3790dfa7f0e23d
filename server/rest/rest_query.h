#pragma once

#include "rest/rest_error.h"
#include "store/storage.h"

#include <string_view>
#include <variant>

// What a /rest/v1/<table> query string asks for, checked against the table: select
// (column list or *), column filters (eq, neq, gt, gte, lt, lte, is, in, each optionally
// negated with not.), order, limit, offset. "columns" and "on_conflict" are read and
// checked but change nothing. Values are typed for their column; nothing from the query
// is ever turned into SQL text.
struct RestQuery
{
    std::vector<const ColumnSchema *> select; // every column when the query names none
    std::vector<RowFilter> filters;
    std::vector<RowOrder> order;
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> offset;
};

std::variant<RestQuery, RestError> parseRestQuery(const TableSchema &table, std::string_view rawQuery);

// A value as the column's type reads it (booleans as PostgreSQL spells them).
std::variant<CellValue, RestError> typedValue(const ColumnSchema &column, const std::string &text);

// The elements of an in.(...) list: separated by commas, an element in double quotes may
// hold , . ( ) and escapes \" and \\.
std::optional<std::vector<std::string>> parseInList(std::string_view list);

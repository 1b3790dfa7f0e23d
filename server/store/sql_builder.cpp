/*
 * Turns row queries into SQL text plus a parameter list, in SQLite's or PostgreSQL's spelling.
 * Values are registered in the order their placeholders appear in the text, which is what lets
 * plain "?" placeholders work. Select, update and delete share one WHERE builder that begins with
 * the owner's uid, and the writing statements return rows in schema column order. The builder
 * holds no state but the placeholder style.
 */
#include "store/sql_builder.h"

namespace {
// Identifiers are quoted so column names that are SQL keywords ("first") stay names.
std::string quoted(const std::string &identifier)
{
    return '"' + identifier + '"';
}

const char *comparison(FilterOp op)
{
    // Is and In are spelled out by ownerAndFilters and do not get here; the final return just
    // gives every path a value.
    switch (op) {
    case FilterOp::Eq:
        return " = ";
    case FilterOp::Neq:
        return " <> ";
    case FilterOp::Gt:
        return " > ";
    case FilterOp::Gte:
        return " >= ";
    case FilterOp::Lt:
        return " < ";
    case FilterOp::Lte:
        return " <= ";
    case FilterOp::Is:
    case FilterOp::In:
        break;
    }
    return " = ";
}
} // namespace

std::string columnList(const TableSchema &table)
{
    std::string list;
    for (const ColumnSchema &column : table.columns)
        list += (list.empty() ? "" : ", ") + quoted(column.name);
    return list;
}

std::string SqlBuilder::placeholder(SqlStatement &statement, CellValue value) const
{
    // The value is added before the size is read, so numbering starts at 1: the first value
    // becomes $1, the next $2.
    statement.params.push_back(std::move(value));
    return m_style == PlaceholderStyle::Question ? "?" : "$" + std::to_string(statement.params.size());
}

std::string SqlBuilder::ownerAndFilters(
    SqlStatement &statement, const std::vector<RowFilter> &filters, const std::string &ownerUid) const
{
    // The owner condition comes first and filters are only joined to it with AND, so they can
    // narrow the owner's rows but not widen them. In the Dollar style, with no earlier parameters,
    // one Eq filter on id gives WHERE "uid" = $1 AND "id" = $2.
    std::string where = " WHERE \"uid\" = " + placeholder(statement, ownerUid);
    for (const RowFilter &filter : filters) {
        const std::string column = quoted(filter.column->name);
        std::string condition;
        if (filter.op == FilterOp::Is) {
            // Is and the comparisons read the first value, so those filters must carry at least
            // one; only In may come with none.
            const CellValue &value = filter.values.front();
            if (std::holds_alternative<std::monostate>(value))
                condition = column + " IS NULL";
            else if (m_style == PlaceholderStyle::Question)
                condition = column + " IS " + placeholder(statement, value);
            else // PostgreSQL takes only literals after IS
                condition = column + " IS NOT DISTINCT FROM " + placeholder(statement, value);
        } else if (filter.op == FilterOp::In && filter.values.empty()) {
            // PostgreSQL refuses "IN ()"; nothing is in an empty list, not even NULL.
            condition = "1 = 0";
        } else if (filter.op == FilterOp::In) {
            std::string list;
            for (const CellValue &value : filter.values)
                list += (list.empty() ? "" : ", ") + placeholder(statement, value);
            condition = column + " IN (" + list + ")";
        } else {
            // SQL comparisons with NULL are unknown, never true, as in PostgREST.
            condition = column + comparison(filter.op) + placeholder(statement, filter.values.front());
        }
        where += filter.negated ? " AND NOT (" + condition + ")" : " AND " + condition;
    }
    // NOT leaves an unknown result unknown, so a negated comparison passes over NULL cells too,
    // while a negated empty list is true for every row of the owner.
    return where;
}

SqlStatement SqlBuilder::select(const RowSelect &select, const std::string &ownerUid) const
{
    SqlStatement statement;
    std::string columns;
    for (const ColumnSchema *column : select.columns)
        columns += (columns.empty() ? "" : ", ") + quoted(column->name);
    statement.text = "SELECT " + columns + " FROM " + quoted(select.table->name);
    statement.text += ownerAndFilters(statement, select.filters, ownerUid);
    std::string order;
    for (const RowOrder &term : select.order) {
        order
            += (order.empty() ? " ORDER BY " : ", ") + quoted(term.column->name) + (term.descending ? " DESC" : " ASC");
        // PostgreSQL's default: NULLS LAST ascending, NULLS FIRST descending.
        const bool nullsFirst = term.nullsFirst.value_or(term.descending);
        // Spelled out each time because SQLite by itself sorts NULLs first when ascending, unlike
        // PostgreSQL.
        order += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
    }
    statement.text += order.empty() ? " ORDER BY \"id\"" : order;
    if (select.limit)
        statement.text += " LIMIT " + placeholder(statement, *select.limit);
    else if (select.offset && m_style == PlaceholderStyle::Question)
        statement.text += " LIMIT -1"; // SQLite has OFFSET only after a LIMIT
    // LIMIT is written before OFFSET, so its parameter is too: with only the owner condition in
    // the Dollar style, they are $2 and $3.
    if (select.offset)
        statement.text += " OFFSET " + placeholder(statement, *select.offset);
    return statement;
}

SqlStatement SqlBuilder::insert(const TableSchema &table, const RowValues &row, const std::string &now) const
{
    SqlStatement statement;
    std::string names;
    std::string values;
    const auto add = [&](const std::string &name, CellValue value) {
        names += (names.empty() ? "" : ", ") + quoted(name);
        values += (values.empty() ? "" : ", ") + placeholder(statement, std::move(value));
    };
    // Every kind of stamp is filled on insert, while update renews only OnEveryWrite. `row` should
    // not name a stamped column, which would then be listed twice; and as no owner is passed in,
    // uid has to come in `row`.
    for (const ColumnSchema &column : table.columns) {
        if (column.stamp != ServerStamp::None)
            add(column.name, now);
    }
    for (const auto &[column, value] : row)
        add(column->name, value);
    statement.text = "INSERT INTO " + quoted(table.name) + " (" + names + ") VALUES (" + values + ") RETURNING "
        + columnList(table);
    return statement;
}

SqlStatement SqlBuilder::update(const TableSchema &table, const std::vector<RowFilter> &filters,
    const std::string &ownerUid, const RowValues &changes, const std::string &now) const
{
    SqlStatement statement;
    std::string assignments;
    const auto assign = [&](const std::string &name, CellValue value) {
        assignments
            += (assignments.empty() ? "" : ", ") + quoted(name) + " = " + placeholder(statement, std::move(value));
    };
    // SET comes before WHERE in the text, so its values are registered first: one change and one
    // stamp take $1 and $2, and the owner is $3.
    for (const auto &[column, value] : changes)
        assign(column->name, value);
    for (const ColumnSchema &column : table.columns) {
        if (column.stamp == ServerStamp::OnEveryWrite)
            assign(column.name, now);
    }
    statement.text = "UPDATE " + quoted(table.name) + " SET " + assignments;
    statement.text += ownerAndFilters(statement, filters, ownerUid) + " RETURNING " + columnList(table);
    return statement;
}

SqlStatement SqlBuilder::remove(
    const TableSchema &table, const std::vector<RowFilter> &filters, const std::string &ownerUid) const
{
    SqlStatement statement;
    // With no filters this removes every row the owner has in the table.
    statement.text = "DELETE FROM " + quoted(table.name);
    statement.text += ownerAndFilters(statement, filters, ownerUid) + " RETURNING " + columnList(table);
    return statement;
}

SqlStatement SqlBuilder::countOwned(const TableSchema &table, const std::string &ownerUid) const
{
    // Kept by the database's own triggers on every insert and delete (migration 11).
    SqlStatement statement;
    // max over no rows is NULL, which coalesce turns into 0, so an account without a counter row
    // still gets one result row.
    statement.text = "SELECT coalesce(max(\"held\"), 0) FROM \"account_rows\" WHERE \"uid\" = ";
    statement.text += placeholder(statement, ownerUid); // one at a time: parameters go in text order
    statement.text += " AND \"table_name\" = " + placeholder(statement, table.name);
    return statement;
}

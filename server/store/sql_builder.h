#pragma once

#include "store/records.h"

#include <string>
#include <vector>

// Builds the SQL of row queries for any engine: identifiers come only from the table
// schema, every value becomes a placeholder ("?" for SQLite, "$n" for PostgreSQL) and is
// returned in `params` in placeholder order.
enum class PlaceholderStyle { Question, Dollar };

struct SqlStatement
{
    std::string text;
    std::vector<CellValue> params;
};

class SqlBuilder
{
public:
    explicit SqlBuilder(PlaceholderStyle style)
        : m_style(style)
    { }

    SqlStatement select(const RowSelect &select, const std::string &ownerUid) const;
    // `now` (an ISO timestamp) goes into the table's server-stamped columns.
    SqlStatement insert(const TableSchema &table, const RowValues &row, const std::string &now) const;
    SqlStatement update(const TableSchema &table, const std::vector<RowFilter> &filters, const std::string &ownerUid,
        const RowValues &changes, const std::string &now) const;
    // How many rows `ownerUid` holds in a table bounded per account.
    SqlStatement countOwned(const TableSchema &table, const std::string &ownerUid) const;
    SqlStatement remove(
        const TableSchema &table, const std::vector<RowFilter> &filters, const std::string &ownerUid) const;

private:
    std::string placeholder(SqlStatement &statement, CellValue value) const;
    std::string ownerAndFilters(
        SqlStatement &statement, const std::vector<RowFilter> &filters, const std::string &ownerUid) const;
    PlaceholderStyle m_style;
};

std::string columnList(const TableSchema &table);

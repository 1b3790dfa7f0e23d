#pragma once

#include "store/records.h"
#include "store/sql_database.h"

#include <utility>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Application rows, always restricted to rows whose uid is ownerUid.
class RowStore
{
public:
    explicit RowStore(SqlDatabase &db);

    std::vector<RowValues> select(const RowSelect &select, const std::string &ownerUid);
    // All rows or none. Returns the stored rows with every column.
    std::vector<RowValues> insert(const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now);
    // The same, for rows of one owner who may hold at most `most` rows of the table: nullopt,
    // and nothing written, when these rows would take the owner past it. Counted in the
    // insert's own transaction, so inserts running at once cannot both take the last room.
    struct OwnerBound
    {
        std::string ownerUid;
        std::int64_t most;
    };
    std::optional<std::vector<RowValues>> insertWithin(
        const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now, const OwnerBound &bound);
    std::vector<RowValues> update(const TableSchema &table, const std::vector<RowFilter> &filters,
        const std::string &ownerUid, const RowValues &changes, std::int64_t now);
    std::vector<RowValues> remove(
        const TableSchema &table, const std::vector<RowFilter> &filters, const std::string &ownerUid);

    // Every row the user owns, in every table, on a connection already held.
    std::vector<std::pair<const TableSchema *, std::vector<RowValues>>> allOwnedBy(
        SqlConnection &connection, const std::string &ownerUid) const;

private:
    std::optional<std::vector<RowValues>> insertRows(
        const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now, const OwnerBound *bound);
    bool hasRoom(
        SqlConnection &connection, const TableSchema &table, const OwnerBound &bound, std::int64_t adding) const;
    std::vector<RowValues> run(SqlConnection &connection, const SqlStatement &statement,
        const std::vector<const ColumnSchema *> &columns) const;

    SqlDatabase &m_db;
    SqlBuilder m_sql;
};

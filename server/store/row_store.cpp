/*
 * Reads and writes application rows by building a statement, running it on a leased connection and
 * pairing the returned cells with their columns. Inserts run in a transaction, with an optional
 * per-owner limit checked inside it, while update and remove are one statement each. After a write
 * has gone through, the affected rows are handed to the database's announce, which decides whether
 * anything is left to report.
 */
#include "store/row_store.h"

#include "common/clock.h"

namespace {
// The pointers lead into table.columns, so the table must outlive the list and any rows built from
// it.
std::vector<const ColumnSchema *> allColumns(const TableSchema &table)
{
    std::vector<const ColumnSchema *> columns;
    for (const ColumnSchema &column : table.columns)
        columns.push_back(&column);
    return columns;
}
} // namespace

RowStore::RowStore(SqlDatabase &db)
    : m_db(db)
    , m_sql(db.placeholders())
{ }

std::vector<RowValues> RowStore::run(
    SqlConnection &connection, const SqlStatement &statement, const std::vector<const ColumnSchema *> &columns) const
{
    // The types and the returned cells are matched by position, so the statement must return
    // exactly these columns in this order.
    std::vector<ColumnType> types;
    types.reserve(columns.size());
    for (const ColumnSchema *column : columns)
        types.push_back(column->type);
    SqlResult result = connection.run(statement.text, statement.params, types);
    std::vector<RowValues> rows;
    rows.reserve(result.rows.size());
    for (auto &cells : result.rows) {
        RowValues row;
        row.reserve(cells.size());
        for (std::size_t c = 0; c < cells.size(); ++c)
            row.emplace_back(columns[c], std::move(cells[c]));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<RowValues> RowStore::select(const RowSelect &select, const std::string &ownerUid)
{
    const SqlStatement statement = m_sql.select(select, ownerUid);
    // The temporary lease lives until the end of this full expression, so the connection is
    // returned once the rows have been read.
    return run(*m_db.connect(), statement, select.columns);
}

std::vector<RowValues> RowStore::insert(const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now)
{
    // Without a bound insertRows has no path to nullopt, so the result can be dereferenced;
    // failures arrive as exceptions.
    return *insertRows(table, rows, now, nullptr);
}

std::optional<std::vector<RowValues>> RowStore::insertWithin(
    const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now, const OwnerBound &bound)
{
    return insertRows(table, rows, now, &bound);
}

std::optional<std::vector<RowValues>> RowStore::insertRows(
    const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now, const OwnerBound *bound)
{
    // Taken once, so all rows of one call carry the same time.
    const std::string stamp = isoTimestamp(now);
    const auto connection = m_db.connect();
    auto inserted = connection->transaction([&]() -> std::optional<std::vector<RowValues>> {
        // Has to run inside the transaction and before the first insert: the lock it takes lasts
        // until commit, and its count must not include the new rows.
        if (bound && !hasRoom(*connection, table, *bound, static_cast<std::int64_t>(rows.size())))
            return std::nullopt;
        std::vector<RowValues> stored;
        for (const RowValues &row : rows) {
            auto one = run(*connection, m_sql.insert(table, row, stamp), allColumns(table));
            stored.insert(stored.end(), std::make_move_iterator(one.begin()), std::make_move_iterator(one.end()));
        }
        return stored;
    });
    // Follows the transaction, so a listener never hears of rows that were rolled back. A refused
    // insert announces nothing.
    if (inserted)
        m_db.announce(ChangeType::Insert, table, *inserted);
    return inserted;
}

bool RowStore::hasRoom(
    SqlConnection &connection, const TableSchema &table, const OwnerBound &bound, std::int64_t adding) const
{
    // Refuses a batch that could never fit without taking the lock, and keeps room below from
    // going negative.
    if (adding > bound.most)
        return false;
    // Must come before the count. Otherwise two inserts could both count 97 of 100, add 3 each and
    // end at 103. The key names table and owner, so that other owners need not queue.
    connection.holdUntilCommit(table.name + " " + bound.ownerUid);
    const std::int64_t room = bound.most - adding;
    const SqlStatement count = m_sql.countOwned(table, bound.ownerUid);
    const SqlResult counted = connection.run(count.text, count.params, {ColumnType::Integer});
    // With most 100 and 3 rows to add, room is 97: an owner with 97 rows passes, one with 98 is
    // refused.
    return integerOf(counted.rows.front().front()) <= room;
}

std::vector<RowValues> RowStore::update(const TableSchema &table, const std::vector<RowFilter> &filters,
    const std::string &ownerUid, const RowValues &changes, std::int64_t now)
{
    // Built before connecting, so no pooled connection is held meanwhile.
    const SqlStatement statement = m_sql.update(table, filters, ownerUid, changes, isoTimestamp(now));
    const auto connection = m_db.connect();
    auto updated = run(*connection, statement, allColumns(table)); // one statement: atomic on its own
    m_db.announce(ChangeType::Update, table, updated);
    return updated;
}

std::vector<RowValues> RowStore::remove(
    const TableSchema &table, const std::vector<RowFilter> &filters, const std::string &ownerUid)
{
    const SqlStatement statement = m_sql.remove(table, filters, ownerUid);
    const auto connection = m_db.connect();
    // The deleted rows come back with every column, which is what lets announce describe rows that
    // no longer exist.
    auto deleted = run(*connection, statement, allColumns(table));
    m_db.announce(ChangeType::Delete, table, deleted);
    return deleted;
}

std::vector<std::pair<const TableSchema *, std::vector<RowValues>>> RowStore::allOwnedBy(
    SqlConnection &connection, const std::string &ownerUid) const
{
    std::vector<std::pair<const TableSchema *, std::vector<RowValues>>> owned;
    for (const TableSchema &table : applicationTables()) {
        // No filters, order, limit or offset: ownerUid alone narrows the rows. A table where the
        // user has none still gets an entry, with an empty list.
        const RowSelect all {&table, allColumns(table), {}, {}, {}, {}};
        // Uses the caller's connection, so the reads belong to any transaction open on it and need
        // no second lease from the pool.
        owned.emplace_back(&table, run(connection, m_sql.select(all, ownerUid), all.columns));
    }
    return owned;
}

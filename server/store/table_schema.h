#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The application's tables as the REST interface exposes them. Names here are the only
// identifiers that ever reach SQL text; every value is a bound parameter.
enum class ColumnType { Integer, Text, Boolean };

// Times the server writes itself, from its own clock, so no client can set or forge them.
enum class ServerStamp {
    None,
    OnInsert, // creato
    OnEveryWrite, // modificato: on insert and on every update
};

struct ColumnSchema
{
    std::string name;
    ColumnType type;
    bool writable = true; // false: assigned by the server (id, creato, modificato)
    bool nullable = true;
    ServerStamp stamp = ServerStamp::None;
};

struct TableSchema
{
    std::string name;
    std::vector<ColumnSchema> columns; // in table order; "id" first, "uid" the owner
    bool appendOnly = false; // its owner adds and reads rows but never changes or deletes them (audit lines)
    // How many times the per-account row limit one owner may hold here; 0: not bounded by it.
    unsigned accountRowsFactor = 0;

    const ColumnSchema *column(std::string_view name) const;
};

// passwords, preferencies, rekey_rows, log
const std::vector<TableSchema> &applicationTables();
const TableSchema *findTable(std::string_view name);

// The PostgreSQL type name a client sees for the column (realtime's "columns" list).
std::string_view postgresTypeName(ColumnType type);

#include "store/table_schema.h"

const ColumnSchema *TableSchema::column(std::string_view wanted) const
{
    for (const ColumnSchema &c : columns) {
        if (c.name == wanted)
            return &c;
    }
    return nullptr;
}

const std::vector<TableSchema> &applicationTables()
{
    using T = ColumnType;
    using S = ServerStamp;
    // passwords: after the five encrypted fields, the entry's encrypted extra document
    // (extra), its last change (modificato) and when it went to the trash (eliminato).
    // rekey_rows may hold twice the account's entries: a master-password change re-stages
    // the copy of a row another device edits meanwhile, and clears older copies only at its end.
    static const std::vector<TableSchema> tables {
        {"passwords",
            {{"id", T::Integer, false, false}, {"uid", T::Text, true, false}, {"username", T::Text},
                {"provider", T::Text}, {"password", T::Text}, {"notes", T::Text}, {"category", T::Text},
                {"creato", T::Text, false, false, S::OnInsert}, {"extra", T::Text},
                {"modificato", T::Text, false, false, S::OnEveryWrite}, {"eliminato", T::Text}},
            false, 1},
        {"preferencies",
            {{"id", T::Integer, false, false}, {"uid", T::Text, true, false}, {"color", T::Text}, {"dark", T::Boolean},
                {"first", T::Boolean}, {"salt", T::Text}, {"creato", T::Text, false, true, S::OnInsert},
                {"verifier", T::Text}, {"rekey", T::Text}, {"previous", T::Text}, {"nome", T::Text}}},
        {"rekey_rows",
            {{"id", T::Integer, false, false}, {"uid", T::Text, true, false}, {"entry", T::Integer, true, false},
                {"salt", T::Text, true, false}, {"source", T::Text, true, false}, {"fields", T::Text, true, false},
                {"creato", T::Text, false, false, S::OnInsert}},
            false, 2},
        // An audit line per action: ten times the entries' bound leaves room for years of use
        // and still stops a client that writes nothing else.
        {"log",
            {{"id", T::Integer, false, false}, {"uid", T::Text, true, true}, {"descrizione", T::Text},
                {"creato", T::Text, false, false, S::OnInsert}},
            true, 10},
    };
    return tables;
}

const TableSchema *findTable(std::string_view name)
{
    for (const TableSchema &table : applicationTables()) {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

std::string_view postgresTypeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
        return "int8";
    case ColumnType::Boolean:
        return "bool";
    case ColumnType::Text:
        // Text shares the return after the switch, which also gives the function a value on every
        // path.
        break;
    }
    return "text";
}

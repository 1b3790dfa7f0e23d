/*
 * Looks up cells by column name and derives a change's type name and owning user from it.
 */
#include "store/row_change.h"

const CellValue *cellOf(const RowValues &row, std::string_view column)
{
    for (const auto &[schema, value] : row) {
        if (schema->name == column)
            return &value;
    }
    return nullptr;
}

const char *changeTypeName(ChangeType type)
{
    switch (type) {
    case ChangeType::Insert:
        return "INSERT";
    case ChangeType::Update:
        return "UPDATE";
    case ChangeType::Delete:
        break;
    }
    return "DELETE";
}

std::string changeOwner(const RowChange &change)
{
    // A delete carries its row in oldRecord, so uid is read there; a missing column, NULL or
    // non-text uid gives "".
    const CellValue *uid = cellOf(change.type == ChangeType::Delete ? change.oldRecord : change.record, "uid");
    const auto *text = uid ? std::get_if<std::string>(uid) : nullptr;
    return text ? *text : std::string();
}

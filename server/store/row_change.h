#pragma once

#include "store/row_values.h"

#include <cstdint>
#include <functional>

// One committed change of an application row, as the realtime stream reports it.
enum class ChangeType { Insert, Update, Delete };

struct RowChange
{
    const TableSchema *table = nullptr;
    ChangeType type = ChangeType::Insert;
    RowValues record; // the new row (insert, update); empty for a delete
    RowValues oldRecord; // the deleted row; for an update only its primary key
    std::int64_t commitMicros = 0;
};

// Called after the change is committed, on whichever thread committed or received it.
using RowChangeListener = std::function<void(const RowChange &)>;

const char *changeTypeName(ChangeType type);
// The owning user of the row the change concerns ("" when the row has no owner).
std::string changeOwner(const RowChange &change);

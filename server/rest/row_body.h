#pragma once

#include "rest/rest_error.h"
#include "store/storage.h"

#include <nlohmann/json.hpp>
#include <variant>

// One object of an insert or update body: every key a writable column of the table, every
// value of the column's type (JSON null for null).
std::variant<RowValues, RestError> rowFromJson(const TableSchema &table, const nlohmann::json &object, bool forInsert);

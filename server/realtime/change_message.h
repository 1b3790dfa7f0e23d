#pragma once

#include "realtime/phoenix_message.h"
#include "store/row_change.h"

#include <cstdint>
#include <string>
#include <vector>

// The "data" of a postgres_changes event, serialised once per change and shared by every
// subscriber: schema, table, commit_timestamp, type, columns, record / old_record, errors.
std::string changeDataJson(const RowChange &change);

// A whole postgres_changes frame for one channel, spliced around the shared data text.
std::string postgresChangesFrame(PhoenixVersion version, const std::string &topic, const std::vector<std::int64_t> &ids,
    const std::string &dataJson);

// "2026-01-02T03:04:05.123Z": UTC with milliseconds, as realtime stamps commits.
std::string commitTimestamp(std::int64_t micros);

#pragma once

#include "realtime/phoenix_message.h"
#include "store/row_change.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The "data" of a postgres_changes event, serialised once per change and shared by every
// subscriber: schema, table, commit_timestamp, type, columns, record / old_record, errors.
std::string changeDataJson(const RowChange &change);

// A whole postgres_changes frame for one channel, spliced around the shared data text.
std::string postgresChangesFrame(PhoenixVersion version, const std::string &topic, const std::vector<std::int64_t> &ids,
    const std::string &dataJson);

// "2026-01-02T03:04:05.123Z": UTC with milliseconds, as realtime stamps commits.
std::string commitTimestamp(std::int64_t micros);

// One change's postgres_changes frames for all its subscribers: the data is serialised
// once, and each distinct frame (framing, topic, binding ids; the same for every device
// of a user that joined alike) is built once and shared by every socket that sends it.
class ChangeFrames
{
public:
    explicit ChangeFrames(const RowChange &change)
        : m_change(change)
    { }

    std::shared_ptr<const std::string> frame(
        PhoenixVersion version, const std::string &topic, const std::vector<std::int64_t> &ids);

private:
    const RowChange &m_change;
    std::optional<std::string> m_data;
    std::map<std::tuple<PhoenixVersion, std::string, std::vector<std::int64_t>>, std::shared_ptr<const std::string>>
        m_frames;
};

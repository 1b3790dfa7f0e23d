/*
 * Builds the JSON text that tells a client about one row change. ChangeFrames::frame looks for a
 * frame already built for the same framing, topic and ids; if there is none, it wraps the change's
 * data text, made by changeDataJson on first need, with postgresChangesFrame. Subscribers that
 * joined alike thus share one string. ChangeFrames has no lock and keeps a reference to the
 * change, so it belongs to one thread and must not outlive that change.
 */
#include "realtime/change_message.h"

#include "store/row_json.h"

#include <cstdio>
#include <ctime>

namespace {
using json = nlohmann::ordered_json;

std::string dump(const json &value)
{
    // With the replace handler, invalid UTF-8 in a value becomes U+FFFD; the default handler would
    // throw and lose the whole frame.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}
} // namespace

std::string commitTimestamp(std::int64_t micros)
{
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[64];
    // Milliseconds are cut off, not rounded: 1767323045123456 gives 2026-01-02T03:04:05.123Z,
    // since 123456 / 1000 is 123.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
        utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(micros % 1000000 / 1000));
    return text;
}

std::string changeDataJson(const RowChange &change)
{
    json data = json::object();
    data["schema"] = "public";
    data["table"] = change.table->name;
    data["commit_timestamp"] = commitTimestamp(change.commitMicros);
    data["type"] = changeTypeName(change.type);
    json columns = json::array();
    for (const ColumnSchema &column : change.table->columns)
        columns.push_back(json {{"name", column.name}, {"type", std::string(postgresTypeName(column.type))}});
    data["columns"] = std::move(columns);
    // An insert carries only record, a delete only old_record and an update both.
    if (change.type != ChangeType::Delete)
        data["record"] = rowJson(change.record);
    if (change.type != ChangeType::Insert)
        data["old_record"] = rowJson(change.oldRecord);
    data["errors"] = nullptr;
    return dump(data);
}

std::string postgresChangesFrame(
    PhoenixVersion version, const std::string &topic, const std::vector<std::int64_t> &ids, const std::string &dataJson)
{
    // dataJson is inserted as it is and must already be valid JSON. The topic comes from the
    // client, so it goes through dump to be quoted and escaped.
    const std::string payload = "{\"ids\":" + dump(json(ids)) + ",\"data\":" + dataJson + "}";
    if (version == PhoenixVersion::V2)
        return "[null,null," + dump(json(topic)) + ",\"postgres_changes\"," + payload + "]";
    return "{\"topic\":" + dump(json(topic)) + ",\"event\":\"postgres_changes\",\"payload\":" + payload
        + ",\"ref\":null}";
}

std::shared_ptr<const std::string> ChangeFrames::frame(
    PhoenixVersion version, const std::string &topic, const std::vector<std::int64_t> &ids)
{
    auto key = std::make_tuple(version, topic, ids);
    const auto found = m_frames.find(key);
    if (found != m_frames.end())
        return found->second;
    // The data is built on the first request, so a change that matches no binding is never
    // serialised.
    if (!m_data)
        m_data = changeDataJson(m_change);
    auto built = std::make_shared<const std::string>(postgresChangesFrame(version, topic, ids, *m_data));
    m_frames.emplace(std::move(key), built);
    return built;
}

#pragma once

#include "realtime/change_filter.h"
#include "store/row_change.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// One postgres_changes binding of a channel: what the client asked for, echoed back
// unchanged with its id, and what it matches.
struct ChangeBinding
{
    nlohmann::ordered_json echoed; // the client's object with "id" added
    std::int64_t id = 0;
    const TableSchema *table = nullptr;
    std::optional<ChangeType> event; // none: every type
    std::vector<ChangeFilter> filters;
};

struct ChannelJoin
{
    std::vector<ChangeBinding> bindings;
    // Empty when every binding names a streamed table of schema public with a valid
    // filter; otherwise why the channel gets no changes.
    std::string problem;
    std::optional<std::string> accessToken; // a string "access_token" member, if any
};

// The payload of phx_join; none when its config is not the shape clients send
// (postgres_changes not a list of objects with string members).
std::optional<ChannelJoin> parseChannelJoin(const nlohmann::ordered_json &payload);

// Whether a binding takes this change (table, event type and filter; not ownership).
bool bindingMatches(const ChangeBinding &binding, const RowChange &change);

// The tables whose rows are streamed: passwords and preferencies.
bool isStreamedTable(const TableSchema &table);

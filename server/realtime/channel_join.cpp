/*
 * Turns the payload of a channel join into bindings and later decides whether a change fits one of
 * them. parseChannelJoin separates two kinds of failure: a payload of the wrong shape yields no
 * result, while a well-formed request for an unknown table or with a bad filter yields a join
 * whose problem text is set. bindingMatches then compares table and event type before it runs the
 * parsed filters.
 */
#include "realtime/channel_join.h"

#include <cctype>

namespace {
using json = nlohmann::ordered_json;

std::string upper(std::string text)
{
    // toupper is undefined for negative values, which a plain char above 127 may have, hence the
    // cast to unsigned char.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::optional<ChangeType> eventType(const std::string &name)
{
    const std::string event = upper(name);
    if (event == "INSERT")
        return ChangeType::Insert;
    if (event == "UPDATE")
        return ChangeType::Update;
    if (event == "DELETE")
        return ChangeType::Delete;
    return std::nullopt; // "*" and anything else take every type
}

// A stable id for equal bindings (FNV-1a), small enough for any client's integers.
std::int64_t bindingId(
    const std::string &event, const std::string &schema, const std::string &table, const std::string &filter)
{
    std::uint32_t hash = 2166136261u;
    for (const std::string *part : {&event, &schema, &table, &filter}) {
        // The added zero byte marks where each part ends, so "ab" followed by "c" does not hash
        // like "a" followed by "bc".
        for (unsigned char c : *part + '\0')
            hash = (hash ^ c) * 16777619u;
    }
    // The mask keeps 27 bits, so an id lies between 0 and 134217727.
    return static_cast<std::int64_t>(hash & 0x7ffffff);
}

// A missing or null member reads as an empty string and a string as itself; only another type
// gives none, which makes parseChannelJoin reject the whole payload.
std::optional<std::string> optionalString(const json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return std::string();
    if (!it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}
} // namespace

bool isStreamedTable(const TableSchema &table)
{
    return table.name == "passwords" || table.name == "preferencies";
}

std::optional<ChannelJoin> parseChannelJoin(const json &payload)
{
    ChannelJoin join;
    // A token that is not a string is treated as absent, not as an error.
    if (const auto token = payload.find("access_token"); token != payload.end() && token->is_string())
        join.accessToken = token->get<std::string>();
    const auto config = payload.find("config");
    // A join without config or without postgres_changes is valid and simply has no bindings.
    if (config == payload.end() || config->is_null())
        return join;
    if (!config->is_object())
        return std::nullopt;
    const auto changes = config->find("postgres_changes");
    if (changes == config->end() || changes->is_null())
        return join;
    if (!changes->is_array())
        return std::nullopt;
    for (const json &requested : *changes) {
        if (!requested.is_object())
            return std::nullopt;
        const auto event = optionalString(requested, "event");
        const auto schema = optionalString(requested, "schema");
        const auto table = optionalString(requested, "table");
        const auto filter = optionalString(requested, "filter");
        if (!event || !schema || !table || !filter)
            return std::nullopt;
        ChangeBinding binding;
        // The id is made from the text as sent, so "insert" and "INSERT" get different ids
        // although both select the same event type.
        binding.id = bindingId(*event, *schema, *table, *filter);
        binding.echoed = requested;
        // An "id" the client sent itself is overwritten here.
        binding.echoed["id"] = binding.id;
        binding.event = eventType(*event);
        const TableSchema *schemaTable = findTable(*table);
        // A missing schema reads as empty and is refused like any other that is not "public".
        if (*schema != "public" || !schemaTable || !isStreamedTable(*schemaTable)) {
            join.problem = "Unable to subscribe to changes with given parameters: no table public." + *table
                + " in the realtime publication";
        } else if (auto filters = parseChangeFilter(*schemaTable, *filter)) {
            binding.table = schemaTable;
            binding.filters = std::move(*filters);
        } else {
            join.problem = "Unable to subscribe to changes with given parameters: invalid filter for table " + *table;
        }
        // A binding with a problem is kept too, so the reply can echo one entry per requested
        // object. Its table stays null, and if several bindings fail, problem holds the text of
        // the last.
        join.bindings.push_back(std::move(binding));
    }
    return join;
}

bool bindingMatches(const ChangeBinding &binding, const RowChange &change)
{
    // Tables are compared by address, so both sides must point to the same TableSchema object.
    if (binding.table != change.table || (binding.event && *binding.event != change.type))
        return false;
    // A delete has its values in oldRecord; for an update the filter sees the new values only.
    return matchesChangeFilter(binding.filters, change.type == ChangeType::Delete ? change.oldRecord : change.record);
}

#pragma once

#include <nlohmann/json.hpp>
#include <vector>

// The rows every back end must keep to their owner, one per table the application writes.
// velandra-server's authorization suite and the hosted kit's policy test both walk this
// list, so the two back ends are held to one standard.
struct OwnedTableCase
{
    const char *table;
    nlohmann::json row; // what user A stores
    nlohmann::json change; // what user B tries to write over it
    bool appendOnly; // audit lines: their owner adds and reads them, nobody changes or deletes them
};

inline const std::vector<OwnedTableCase> &ownedTableCases()
{
    static const std::vector<OwnedTableCase> cases {
        {"passwords", {{"username", "a"}, {"provider", "a"}, {"password", "a"}, {"notes", "a"}, {"category", "a"}},
            {{"notes", "b was here"}}, false},
        {"preferencies", {{"color", "orange"}, {"first", true}, {"dark", true}, {"salt", "YWFhYWFhYWFhYWFhYWFhYQ=="}},
            {{"salt", "b's salt"}}, false},
        {"rekey_rows", {{"entry", 1}, {"salt", "YWFhYWFhYWFhYWFhYWFhYQ=="}, {"source", "a"}, {"fields", "{}"}},
            {{"fields", "b was here"}}, false},
        {"log", {{"descrizione", "Nuovo accesso"}}, {{"descrizione", "forged"}}, true},
    };
    return cases;
}

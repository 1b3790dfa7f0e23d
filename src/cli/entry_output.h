#pragma once

#include "cli/text_table.h"
#include "core/vault/passwords.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

// How velandra-cli writes entries: the human table and details, and the JSON shapes that
// docs/cli.md documents (stable: fields are only ever added).

// With `now`, a column of the days each entry has left in the trash.
QString entriesTable(
    const QList<Passwords> &entries, const TableStyle &style, const std::optional<QDateTime> &trashAt = {});
// "Provider: ...", one field a line; the password and hidden fields masked unless `reveal`.
QString entryDetails(const Passwords &entry, bool reveal);

// {"id", "provider", "username", "category", "created", "modified", "deleted", "url",
// "favorite"}: what a list shows.
QJsonObject entrySummaryJson(const Passwords &entry);
// The summary with "password", "passwordRevealed", "notes", "urls", "fields", "hasTotp"
// and "historyCount".
QJsonObject entryJson(const Passwords &entry, bool reveal);

// The named field as show prints it: one of "provider", "username", "password", "notes",
// "category", "url", "totp", or a custom field's name; the secret ones (password, totp,
// hidden fields) masked unless `reveal`. Throws CliFailure (Usage) for any other name.
QString shownField(const Passwords &entry, const QString &name, bool reveal);
// The field's plain value, for copying (the same names).
QString entryField(const Passwords &entry, const QString &name);

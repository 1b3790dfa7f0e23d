#pragma once

#include "cli/text_table.h"
#include "core/vault/passwords.h"

#include <QJsonObject>
#include <QList>

// How velandra-cli writes entries: the human table and details, and the JSON shapes that
// docs/cli.md documents (stable: fields are only ever added).

QString entriesTable(const QList<Passwords> &entries, const TableStyle &style);
// "Provider: ...", one field a line; the password masked unless `reveal`.
QString entryDetails(const Passwords &entry, bool reveal);

// {"id", "provider", "username", "category", "created"}: what a list shows.
QJsonObject entrySummaryJson(const Passwords &entry);
// The summary with "password", "passwordRevealed" and "notes".
QJsonObject entryJson(const Passwords &entry, bool reveal);

// The named field as show prints it: the password masked unless `reveal`.
QString shownField(const Passwords &entry, const QString &name, bool reveal);
// The named field of an entry ("provider", "username", "password", "notes", "category");
// throws CliFailure (Usage) for any other name.
QString entryField(const Passwords &entry, const QString &name);

#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

// Reads an ISO 8601 date or date-time as an instant, in microseconds since
// 1970-01-01T00:00:00Z. Accepted forms, as backends and older rows write them:
//   date          2024-03-05 or 20240305 (local midnight)
//   time          after "T", "t" or a space: hh, hh:mm, hh:mm:ss, hh:mm:ss.ffffff
//                 (colons optional, "." or "," before any number of fraction digits;
//                 digits past the microsecond are dropped)
//   zone          "Z", "z", +hh, +hhmm or +hh:mm (or "-"), optionally after a space;
//                 without a zone the time is local.
// Anything else, including out-of-range fields (month 13, February 30, 24:00), is none.
std::optional<qint64> parseIsoInstant(QStringView text);

// The same instant as a local QDateTime (millisecond precision).
std::optional<QDateTime> parseIsoDateTime(QStringView text);

// The instant as local time with microseconds and the zone's offset, e.g.
// "2026-03-05T14:07:09.000250+01:00": readable by parseIsoInstant, and unambiguous in the
// hour a clock is set back.
QString formatLocalIsoInstant(qint64 micros);

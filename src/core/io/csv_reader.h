#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <optional>

// RFC 4180 CSV as password managers and browsers export it: fields separated by commas,
// records by CRLF or LF; a field in double quotes may hold commas, line breaks and
// doubled quotes; a leading UTF-8 byte order mark is dropped; a final line break is
// optional and blank lines are skipped. Bytes must be UTF-8.
//
// The input comes from anywhere, so the reader refuses what would make it hold without
// bound (a field, a record, a file, a count of records past the limits below) and every
// malformation, with an ImportError naming the line where it was found. A file either
// reads whole or not at all.
namespace csv {

inline constexpr qsizetype maxFileBytes = 32 * 1024 * 1024;
inline constexpr qsizetype maxFieldBytes = 64 * 1024;
inline constexpr qsizetype maxFieldsPerRecord = 256;
inline constexpr qsizetype maxRecords = 100'000;
// Every field costs a string object even when empty: a file of commas alone must not
// turn 32 MB into gigabytes.
inline constexpr qsizetype maxFields = 2'000'000;

struct Record
{
    qsizetype line = 0; // the line the record starts on, from 1
    QStringList fields;
};

// Every record, the header row included. Records need not all have the same number of
// fields here: the mapping decides what a short or long row means for its format.
QList<Record> read(QByteArrayView bytes);

// The first record that is not a blank line (the header), read without looking further:
// what follows it may be broken. None for a file of blank lines. Throws like read() for a
// malformed first record.
std::optional<Record> readFirst(QByteArrayView bytes);

} // namespace csv

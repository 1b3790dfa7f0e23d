// Rows written straight into an answer: the same text the JSON library writes, for the
// cells that need care (escapes, multi-byte text, numbers at their limits), and the same
// refusal of text that is not UTF-8.
#include "store/row_json.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
// The tests build their rows from this table's own columns, so the cell names used below have to
// be columns of it.
const TableSchema &passwords()
{
    return *findTable("passwords");
}

RowValues rowOf(const std::vector<std::pair<const char *, CellValue>> &cells)
{
    RowValues row;
    for (const auto &[name, value] : cells)
        row.emplace_back(passwords().column(name), value);
    return row;
}

// Keeps the row's own order, so the writer is asked for exactly the cells the row holds.
std::vector<const ColumnSchema *> columnsOf(const RowValues &row)
{
    std::vector<const ColumnSchema *> columns;
    for (const auto &[column, value] : row)
        columns.push_back(column);
    return columns;
}

TEST(RowJson, WritesWhatTheJsonLibraryWrites)
{
    // Between them the rows hold characters JSON must escape, a slash and 0x7F that it need not,
    // an empty CellValue, an empty string, UTF-8 sequences of two, three and four bytes, and both
    // ends of the 64-bit range.
    const std::vector<RowValues> rows {
        rowOf({{"id", std::int64_t {std::numeric_limits<std::int64_t>::min()}}, {"username", std::string("a\"b\\c/d")},
            {"notes", std::string("\b\f\n\r\t\x01\x1f\x7f")}, {"category", CellValue {}}}),
        rowOf({{"id", std::int64_t {std::numeric_limits<std::int64_t>::max()}},
            {"provider", std::string("caff\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x94\x91")}, {"password", std::string()}}),
        rowOf({{"id", std::int64_t {0}}, {"username", std::string(300, 'x')}}),
    };
    for (const RowValues &row : rows) {
        std::string one;
        appendRowJson(one, row, columnsOf(row));
        EXPECT_EQ(one, rowJson(row).dump());
    }
    // Only the first row has a notes cell, so this also compares how both writers treat a column
    // missing from a row.
    const std::vector<const ColumnSchema *> picked {
        passwords().column("notes"), passwords().column("id"), passwords().column("notes")};
    std::string all;
    appendRowsJson(all, rows, picked);
    EXPECT_EQ(all, rowsJson(rows, picked).dump()) << "in the asked order, a column asked twice once";
    std::string none;
    appendRowsJson(none, {}, picked);
    EXPECT_EQ(none, "[]");
}

TEST(RowJson, RefusesTextThatIsNotUtf8AsTheLibraryDoes)
{
    // In order: a two-byte sequence cut short, an overlong slash, a UTF-16 surrogate, a code point
    // above U+10FFFF, and a byte that UTF-8 never uses.
    for (const char *bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFF"}) {
        const RowValues row = rowOf({{"username", std::string(bad)}});
        std::string out;
        EXPECT_THROW(appendRowJson(out, row, columnsOf(row)), std::exception) << bad;
        EXPECT_THROW((void)rowJson(row).dump(), std::exception) << bad;
    }
}
} // namespace

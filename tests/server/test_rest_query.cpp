// The REST query-string reader: what each filter, list and option means, and that
// garbage is refused with PostgREST's codes.
#include "rest/rest_query.h"

#include <gtest/gtest.h>

namespace {
const TableSchema &passwords()
{
    return *findTable("passwords");
}

// Returns the parsed query, or an empty one after recording a failure. ADD_FAILURE is used because
// the ASSERT macros cannot leave a function that returns a value. The empty query has no filters,
// so tests that index filters[0] rely on their input being accepted.
RestQuery parsed(const std::string &query, const TableSchema &table = passwords())
{
    auto result = parseRestQuery(table, query);
    if (auto *error = std::get_if<RestError>(&result))
        ADD_FAILURE() << query << " -> " << error->code << " " << error->message;
    return std::get_if<RestQuery>(&result) ? std::get<RestQuery>(result) : RestQuery {};
}

// The word "accepted" stands for success, so a query that should have been refused shows up
// readably in the failure message.
std::string errorCode(const std::string &query, const TableSchema &table = passwords())
{
    const auto result = parseRestQuery(table, query);
    const auto *error = std::get_if<RestError>(&result);
    return error ? error->code : "accepted";
}

TEST(RestQuery, SimpleValuesAreEverythingAfterTheOperatorTakenLiterally)
{
    struct Case
    {
        const char *query;
        FilterOp op;
        bool negated;
        std::string value;
    };
    // Percent escapes and "+" are decoded, but commas, dots, parentheses and quotes have no
    // meaning in a single value. Only the leading operator is taken off: "lt.eq.x" compares with
    // "eq.x", while "not." is a prefix that sets the negated flag and leaves the operator after
    // it.
    const Case cases[] = {
        {"provider=eq.a,b.(c)", FilterOp::Eq, false, "a,b.(c)"},
        {"provider=eq.%22x%22", FilterOp::Eq, false, "\"x\""},
        {"provider=eq.", FilterOp::Eq, false, ""},
        {"provider=eq.a+b", FilterOp::Eq, false, "a b"},
        {"provider=eq.100%25", FilterOp::Eq, false, "100%"},
        {"provider=neq.x", FilterOp::Neq, false, "x"},
        {"provider=not.eq.x", FilterOp::Eq, true, "x"},
        {"provider=gte.m", FilterOp::Gte, false, "m"},
        {"provider=lt.eq.x", FilterOp::Lt, false, "eq.x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const RestQuery query = parsed(c.query);
        // Fatal, because the lines below index the first filter.
        ASSERT_EQ(query.filters.size(), 1u);
        EXPECT_EQ(query.filters[0].column->name, "provider");
        EXPECT_EQ(query.filters[0].op, c.op);
        EXPECT_EQ(query.filters[0].negated, c.negated);
        EXPECT_EQ(query.filters[0].values, std::vector<CellValue> {c.value});
    }
}

TEST(RestQuery, InListsUnquoteAndUnescape)
{
    struct Case
    {
        const char *list;
        // Unset means the list is malformed, which differs from the empty list that "()" gives.
        std::optional<std::vector<std::string>> elements;
    };
    // In quotes, commas and parentheses are plain text and a backslash escapes the next character.
    // Refused are an empty last element, a missing or unclosed parenthesis, an open quote, text
    // after a closing quote and a bare parenthesis inside an element.
    const Case cases[] = {
        {"(a,b)", std::vector<std::string> {"a", "b"}},
        {"()", std::vector<std::string> {}},
        {"(\"a,b\",c)", std::vector<std::string> {"a,b", "c"}},
        {"(\"x\\\"y\",\"back\\\\slash\")", std::vector<std::string> {"x\"y", "back\\slash"}},
        {"(\"(.)\")", std::vector<std::string> {"(.)"}},
        {"(a,)", std::nullopt},
        {"(a", std::nullopt},
        {"a,b", std::nullopt},
        {"(\"open)", std::nullopt},
        {"(\"a\"b)", std::nullopt},
        {"(a(b)", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(parseInList(c.list), c.elements);
    }
}

TEST(RestQuery, ValuesAreTypedForTheirColumn)
{
    const TableSchema &prefs = *findTable("preferencies");
    EXPECT_EQ(parsed("first=eq.true", prefs).filters[0].values[0], CellValue {true});
    // Booleans are read without regard to case, and a single letter will do.
    EXPECT_EQ(parsed("dark=eq.F", prefs).filters[0].values[0], CellValue {false});
    EXPECT_EQ(parsed("id=eq.-42").filters[0].values[0], CellValue {std::int64_t {-42}});
    EXPECT_EQ(parsed("id=in.(1,2)").filters[0].values, (std::vector<CellValue> {std::int64_t {1}, std::int64_t {2}}));
    // A default CellValue is the SQL null.
    EXPECT_EQ(parsed("notes=is.null").filters[0].values[0], CellValue {});
    EXPECT_EQ(parsed("first=is.TRUE", prefs).filters[0].values[0], CellValue {true});
    // A value that does not fit the column's type gives 22P02, PostgreSQL's code for invalid text.
    // The twenty nines have the right form but exceed the 64-bit maximum, about 9.2e18. An unknown
    // word after "is." is a syntax error instead, hence PGRST100.
    EXPECT_EQ(errorCode("id=eq.1.5"), "22P02");
    EXPECT_EQ(errorCode("id=eq.99999999999999999999"), "22P02");
    EXPECT_EQ(errorCode("first=eq.maybe", prefs), "22P02");
    EXPECT_EQ(errorCode("id=in.(1,x)"), "22P02");
    EXPECT_EQ(errorCode("notes=is.nothing"), "PGRST100");
}

TEST(RestQuery, SelectOrderLimitAndOffset)
{
    // One query mixes all options with a filter. The escaped space after the comma must not become
    // part of the column name.
    const RestQuery query = parsed("select=id,%20provider&order=provider.desc.nullslast,id&limit=5&offset=10&uid=eq.u");
    ASSERT_EQ(query.select.size(), 2u);
    EXPECT_EQ(query.select[1]->name, "provider");
    ASSERT_EQ(query.order.size(), 2u);
    EXPECT_TRUE(query.order[0].descending);
    EXPECT_EQ(query.order[0].nullsFirst, false);
    EXPECT_FALSE(query.order[1].descending);
    EXPECT_EQ(query.limit, 5);
    EXPECT_EQ(query.offset, 10);
    // A missing select means the same as "*": all columns of the table.
    EXPECT_EQ(parsed("select=*").select.size(), passwords().columns.size());
    EXPECT_EQ(parsed("").select.size(), passwords().columns.size());
    // "columns" names columns of a write. It must be recognised as an option, or it would be read
    // as a filter on a column of that name.
    EXPECT_EQ(parsed("columns=%22username%22,%22notes%22").filters.size(), 0u);
}

TEST(RestQuery, GarbageIsRefusedWithPostgrestCodes)
{
    // 42703 is PostgreSQL's code for an undefined column, PGRST100 PostgREST's for a query it
    // cannot parse. Aliases, embedded relations and "like" are refused as the latter. The broken
    // escape "%ZZ" is taken as a column name that does not exist.
    const std::pair<const char *, const char *> cases[] = {
        {"nothing=eq.1", "42703"},
        {"select=id,nothing", "42703"},
        {"select=owner:uid", "PGRST100"},
        {"select=rel(id)", "PGRST100"},
        {"order=nothing.asc", "42703"},
        {"order=id.sideways", "PGRST100"},
        {"limit=ten", "PGRST100"},
        {"offset=-3", "PGRST100"},
        {"provider=like.a*", "PGRST100"},
        {"provider=eq", "PGRST100"},
        {"provider=not.x", "PGRST100"},
        {"columns=nothing", "42703"},
        {"provider=in.(a", "PGRST100"},
        {"%ZZ=eq.1", "42703"},
    };
    for (const auto &[query, code] : cases) {
        SCOPED_TRACE(query);
        EXPECT_EQ(errorCode(query), code);
    }
}
} // namespace

/*
 * Parses a REST query string against one table's schema into selected columns, filters, order,
 * limit and offset. parseRestQuery hands each parameter to a helper that changes the query or
 * returns an error, and the first error ends the parse. A key that is not one of the reserved
 * words is taken as a column name with a filter as its value. The result points at the schema's
 * columns instead of copying them, so the schema must outlive the query.
 */
#include "rest/rest_query.h"

#include "common/encoding.h"
#include "http/query_string.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {
std::string lowered(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative char values
    // other than EOF.
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string withoutSpaces(const std::string &text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](unsigned char c) { return !std::isspace(c); });
    return out;
}

std::vector<std::string> splitOn(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        // At the last part end is npos, and the huge length makes substr take the rest. Empty
        // parts are kept: "a," gives "a" and "", and an empty text gives one empty part.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::optional<std::int64_t> nonNegative(const std::string &text)
{
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "10x" stops before the end, "-1" parses but is
    // negative, and a value beyond 64 bits sets ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

const std::pair<const char *, FilterOp> kOperators[] = {
    {"eq", FilterOp::Eq},
    {"neq", FilterOp::Neq},
    {"gt", FilterOp::Gt},
    {"gte", FilterOp::Gte},
    {"lt", FilterOp::Lt},
    {"lte", FilterOp::Lte},
    {"is", FilterOp::Is},
    {"in", FilterOp::In},
};

// Splits an optional "not.", an operator and a value: "not.in.(1,2)" sets negated, selects In and
// leaves "(1,2)" as the value. The filter joins the query only at the end, so an error adds
// nothing.
std::optional<RestError> addFilter(const ColumnSchema &column, const std::string &expression, RestQuery &query)
{
    RowFilter filter;
    filter.column = &column;
    std::string_view rest = expression;
    if (rest.substr(0, 4) == "not.") {
        filter.negated = true;
        rest.remove_prefix(4);
    }
    const auto dot = rest.find('.');
    const std::string_view name = rest.substr(0, dot);
    const auto op = std::find_if(
        std::begin(kOperators), std::end(kOperators), [&](const auto &entry) { return name == entry.first; });
    // Without a dot the name is the whole text, so a bare "eq" would match an operator; the dot is
    // therefore tested as well.
    if (dot == std::string_view::npos || op == std::end(kOperators))
        return parseError("\"failed to parse filter (" + expression + ")\" (line 1, column 1)",
            "unknown or unsupported operator in " + column.name + "=" + expression);
    filter.op = op->second;
    // Everything after the operator's dot is the value, taken literally.
    const std::string value(rest.substr(dot + 1));
    if (filter.op == FilterOp::Is) {
        // The word is matched in any letter case. Both null and unknown are stored as monostate,
        // the value that stands for no data.
        const std::string word = lowered(value);
        if (word == "null" || word == "unknown")
            filter.values.emplace_back(std::monostate {});
        else if ((word == "true" || word == "false") && column.type != ColumnType::Boolean)
            // As PostgreSQL, which would otherwise fail late on the bound parameter.
            return RestError {400, "42804",
                "argument of IS " + std::string(word == "true" ? "TRUE" : "FALSE") + " must be type boolean, not type "
                    + (column.type == ColumnType::Integer ? "bigint" : "text"),
                std::nullopt, std::nullopt};
        else if (word == "true" || word == "false")
            filter.values.emplace_back(word == "true");
        else
            return parseError("\"failed to parse filter (" + expression + ")\" (line 1, column 1)",
                "is accepts null, unknown, true or false");
    } else if (filter.op == FilterOp::In) {
        // An empty list "()" is accepted and gives a filter without values, so whoever uses an In
        // filter has to handle zero values.
        const auto elements = parseInList(value);
        if (!elements)
            return parseError("\"failed to parse filter (" + expression + ")\" (line 1, column 1)",
                "expected a list such as in.(a,b)");
        for (const std::string &element : *elements) {
            auto typed = typedValue(column, element);
            if (auto *error = std::get_if<RestError>(&typed))
                return *error;
            filter.values.push_back(std::get<CellValue>(std::move(typed)));
        }
    } else {
        auto typed = typedValue(column, value);
        if (auto *error = std::get_if<RestError>(&typed))
            return *error;
        filter.values.push_back(std::get<CellValue>(std::move(typed)));
    }
    query.filters.push_back(std::move(filter));
    return std::nullopt;
}

std::optional<RestError> parseSelect(const TableSchema &table, const std::string &value, RestQuery &query)
{
    // Drops the default of all columns, or the result of an earlier select parameter, so the last
    // one wins. Within one parameter the columns keep the order asked for, repeats included.
    query.select.clear();
    for (const std::string &name : splitOn(withoutSpaces(value), ',')) {
        if (name == "*") {
            for (const ColumnSchema &column : table.columns)
                query.select.push_back(&column);
            continue;
        }
        const ColumnSchema *column = table.column(name);
        // A name with one of these characters is syntax that is not supported, which gets a parse
        // error; otherwise the column is simply unknown.
        if (!column)
            return name.find_first_of("():!") == std::string::npos
                ? unknownColumn(table.name, name)
                : parseError("\"failed to parse select parameter (" + value + ")\" (line 1, column 1)",
                    "embedding, renaming and casts are not supported");
        query.select.push_back(column);
    }
    return std::nullopt;
}

std::optional<RestError> parseOrder(const TableSchema &table, const std::string &value, RestQuery &query)
{
    for (const std::string &term : splitOn(withoutSpaces(value), ',')) {
        const auto parts = splitOn(term, '.');
        // splitOn returns at least one part, so parts[0] exists even for an empty term.
        const ColumnSchema *column = table.column(parts[0]);
        if (!column)
            return unknownColumn(table.name, parts[0]);
        RowOrder order {column, false, std::nullopt};
        // For "age.desc.nullslast" the loop sets descending to true and nullsFirst to false. The
        // modifiers may come in either order and a later one overrides an earlier one; with none,
        // the order is ascending and nullsFirst stays unset.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "asc" || parts[i] == "desc")
                order.descending = parts[i] == "desc";
            else if (parts[i] == "nullsfirst" || parts[i] == "nullslast")
                order.nullsFirst = parts[i] == "nullsfirst";
            else
                return parseError("\"failed to parse order (" + value + ")\" (line 1, column 1)",
                    "expected column.asc|desc[.nullsfirst|.nullslast]");
        }
        query.order.push_back(order);
    }
    return std::nullopt;
}

// Only checks that the names exist; nothing is stored in the query. A name in double quotes loses
// them before the look-up.
std::optional<RestError> checkColumnsParam(const TableSchema &table, const std::string &value)
{
    for (std::string name : splitOn(withoutSpaces(value), ',')) {
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        if (!table.column(name))
            return unknownColumn(table.name, name);
    }
    return std::nullopt;
}
} // namespace

// Splits a parenthesised list into its elements, or returns nullopt when it is malformed. Quotes
// protect commas and parentheses: (a,"b,c") gives the two elements a and b,c.
std::optional<std::vector<std::string>> parseInList(std::string_view list)
{
    if (list.size() < 2 || list.front() != '(' || list.back() != ')')
        return std::nullopt;
    list = list.substr(1, list.size() - 2);
    std::vector<std::string> elements;
    // Without this return the loop below would turn "()" into one empty element.
    if (list.empty())
        return elements;
    std::size_t i = 0;
    while (true) {
        std::string element;
        if (i < list.size() && list[i] == '"') {
            ++i;
            bool closed = false;
            while (i < list.size()) {
                const char c = list[i++];
                // Inside quotes a backslash takes the next character as it is, so \" adds a quote
                // without ending the element.
                if (c == '\\' && i < list.size()) {
                    element.push_back(list[i++]);
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    element.push_back(c);
                }
            }
            // Only a comma or the end of the list may follow the closing quote, so "a"b is
            // refused.
            if (!closed || (i < list.size() && list[i] != ','))
                return std::nullopt;
        } else {
            while (i < list.size() && list[i] != ',') {
                if (list[i] == '"' || list[i] == '(' || list[i] == ')')
                    return std::nullopt;
                element.push_back(list[i++]);
            }
        }
        elements.push_back(std::move(element));
        if (i >= list.size())
            return elements;
        ++i; // the comma
        // Without this test the next round would add an empty element. An empty element between
        // two commas is kept: (a,,b) gives three.
        if (i == list.size())
            return std::nullopt; // a trailing comma
    }
}

std::variant<CellValue, RestError> typedValue(const ColumnSchema &column, const std::string &text)
{
    switch (column.type) {
    case ColumnType::Integer: {
        std::int64_t value = 0;
        // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over. A
        // lone "+" is left in place and fails to parse.
        const char *first = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
        const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            return invalidValue("bigint", text);
        return CellValue {value};
    }
    case ColumnType::Boolean: {
        const std::string word = lowered(text);
        if (word == "true" || word == "t" || word == "yes" || word == "y" || word == "on" || word == "1")
            return CellValue {true};
        if (word == "false" || word == "f" || word == "no" || word == "n" || word == "off" || word == "0")
            return CellValue {false};
        return invalidValue("boolean", text);
    }
    case ColumnType::Text:
        if (text.find('\0') != std::string::npos)
            return nulInText();
        break;
    }
    return CellValue {text};
}

std::variant<RestQuery, RestError> parseRestQuery(const TableSchema &table, std::string_view rawQuery)
{
    RestQuery query;
    // Without a select parameter the query returns every column in schema order.
    for (const ColumnSchema &column : table.columns)
        query.select.push_back(&column);
    for (const auto &[key, value] : parseQueryString(rawQuery)) {
        std::optional<RestError> error;
        // Tested before the key is used, so the branches below look up and quote only valid UTF-8.
        if (!isValidUtf8(key) || !isValidUtf8(value)) {
            error = invalidUtf8();
        } else if (key == "select") {
            error = parseSelect(table, value, query);
        } else if (key == "order") {
            error = parseOrder(table, value, query);
        } else if (key == "limit" || key == "offset") {
            const auto number = nonNegative(value);
            if (!number)
                error = parseError("\"failed to parse " + key + " parameter (" + value + ")\" (line 1, column 1)");
            else
                (key == "limit" ? query.limit : query.offset) = number;
        } else if (key == "columns" || key == "on_conflict") {
            error = checkColumnsParam(table, value);
        } else if (const ColumnSchema *column = table.column(key)) {
            error = addFilter(*column, value, query);
        } else {
            error = unknownColumn(table.name, key);
        }
        if (error)
            return std::move(*error);
    }
    return query;
}

/*
 * Parses a subscription's filter text into typed conditions and tests rows against them.
 * parseChangeFilter splits the text at top-level commas and hands each piece to parseExpression,
 * which finds the column, the optional negation and the operator, and lets typedValue convert the
 * operands to the column's type. matchesChangeFilter later runs holds on the row's cell for each
 * condition and stops at the first that fails. Failure at a parsing step travels up as an empty
 * optional, so a filter is accepted whole or not at all. Each condition points at its column in
 * the TableSchema, which must therefore outlive the filters.
 */
#include "realtime/change_filter.h"

#include <charconv>

namespace {
struct OpName
{
    std::string_view name;
    ChangeFilterOp op;
};

// Names are compared whole, not by prefix, so "lt" and "lte" cannot be confused and the order of
// the entries does not matter.
constexpr OpName kOps[] = {{"eq", ChangeFilterOp::Eq}, {"neq", ChangeFilterOp::Neq}, {"lte", ChangeFilterOp::Lte},
    {"lt", ChangeFilterOp::Lt}, {"gte", ChangeFilterOp::Gte}, {"gt", ChangeFilterOp::Gt}, {"in", ChangeFilterOp::In}};

// Splits at `separator` where it is outside double quotes and parentheses.
std::optional<std::vector<std::string_view>> splitTopLevel(std::string_view text, char separator)
{
    // The parts are views into text, so they are valid only as long as the caller's buffer.
    std::vector<std::string_view> parts;
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Stepping over the escaped character keeps \" from closing the quoted stretch.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A ")" with no "(" before it is refused at once; otherwise "a)(b" would end at depth
            // 0 and pass the final check.
            if (--depth < 0)
                return std::nullopt;
        } else if (c == separator && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (quoted || depth != 0)
        return std::nullopt;
    // The last piece is added even when empty: "a," gives "a" and "", and an empty text gives one
    // empty part.
    parts.push_back(text.substr(start));
    return parts;
}

// Text without any quote passes through unchanged. A quoted value loses its outer quotes and
// escapes, so "a\"b" becomes a"b; a quote anywhere else makes the value invalid.
std::optional<std::string> unquote(std::string_view text)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return text.find('"') == std::string_view::npos ? std::optional<std::string>(std::string(text)) : std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\') {
            // The character after a backslash must lie before the closing quote. In the four
            // characters "a\" the backslash at index 2 moves i to 3, the final quote, so nothing
            // closes the value and it is refused.
            if (++i + 1 >= text.size())
                return std::nullopt;
        } else if (text[i] == '"') {
            return std::nullopt;
        }
        out += text[i];
    }
    return out;
}

// Quotes are removed before the type is looked at, so a quoted "5" is also a valid Integer
// operand.
std::optional<CellValue> typedValue(const ColumnSchema &column, std::string_view quotedText)
{
    const auto text = unquote(quotedText);
    if (!text)
        return std::nullopt;
    switch (column.type) {
    case ColumnType::Integer: {
        std::int64_t number = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), number);
        // from_chars stops at the first character it cannot use, so end must reach the end of the
        // text: "12x" is refused, and so is a number beyond 64 bits, through ec.
        if (text->empty() || ec != std::errc() || end != text->data() + text->size())
            return std::nullopt;
        return CellValue {number};
    }
    case ColumnType::Boolean:
        if (*text == "true" || *text == "false")
            return CellValue {*text == "true"};
        return std::nullopt;
    case ColumnType::Text:
        break;
    }
    return CellValue {*text};
}

// Reads one expression from left to right. "n=not.gte.5" gives column n, negated, Gte and the
// value 5, provided the table has a column n that takes it.
std::optional<ChangeFilter> parseExpression(const TableSchema &table, std::string_view text)
{
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    ChangeFilter filter;
    filter.column = table.column(text.substr(0, equals));
    if (!filter.column)
        return std::nullopt;
    std::string_view rest = text.substr(equals + 1);
    if (rest.rfind("not.", 0) == 0) {
        filter.negated = true;
        rest.remove_prefix(4);
    }
    // Only the first dot ends the operator, so a value may contain dots: "eq.a.b" is Eq with the
    // value a.b.
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view opName = rest.substr(0, dot);
    const std::string_view value = rest.substr(dot + 1);
    const OpName *op = nullptr;
    for (const OpName &candidate : kOps) {
        if (candidate.name == opName)
            op = &candidate;
    }
    if (!op)
        return std::nullopt;
    filter.op = op->op;
    if (filter.op != ChangeFilterOp::In) {
        auto typed = typedValue(*filter.column, value);
        if (!typed)
            return std::nullopt;
        filter.values.push_back(std::move(*typed));
        return filter;
    }
    if (value.size() < 2 || value.front() != '(' || value.back() != ')')
        return std::nullopt;
    // The outer parentheses are cut off first, so the commas between items are at depth 0. "()"
    // still yields one empty item, which is an empty string for a Text column and an error for an
    // Integer or Boolean one.
    const auto items = splitTopLevel(value.substr(1, value.size() - 2), ',');
    if (!items)
        return std::nullopt;
    for (std::string_view item : *items) {
        auto typed = typedValue(*filter.column, item);
        if (!typed)
            return std::nullopt;
        filter.values.push_back(std::move(*typed));
    }
    return filter;
}

// -1, 0 or 1; none when either side is null (SQL's unknown).
std::optional<int> compare(const CellValue &a, const CellValue &b)
{
    // Values of different alternatives have no meaningful order, because the variant's own < would
    // rank them by index, so they count as unknown too.
    if (std::holds_alternative<std::monostate>(a) || std::holds_alternative<std::monostate>(b)
        || a.index() != b.index())
        return std::nullopt;
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An unknown comparison returns false before negation is applied, so a null cell fails "not.eq" as
// well as "eq".
bool holds(const ChangeFilter &filter, const CellValue &cell)
{
    if (filter.op == ChangeFilterOp::In) {
        bool any = false;
        for (const CellValue &value : filter.values) {
            const auto order = compare(cell, value);
            if (!order)
                return false;
            any = any || *order == 0;
        }
        // For "not.in.(1,2)" a cell of 3 leaves any false, which differs from negated, so the row
        // passes; a cell of 2 fails.
        return any != filter.negated;
    }
    // front() relies on parseExpression storing exactly one value for operators other than In.
    const auto order = compare(cell, filter.values.front());
    if (!order)
        return false;
    bool result = false;
    switch (filter.op) {
    case ChangeFilterOp::Eq:
        result = *order == 0;
        break;
    case ChangeFilterOp::Neq:
        result = *order != 0;
        break;
    case ChangeFilterOp::Lt:
        result = *order < 0;
        break;
    case ChangeFilterOp::Lte:
        result = *order <= 0;
        break;
    case ChangeFilterOp::Gt:
        result = *order > 0;
        break;
    case ChangeFilterOp::Gte:
        result = *order >= 0;
        break;
    // In has already returned above; the case keeps the switch complete over the enum.
    case ChangeFilterOp::In:
        break;
    }
    return result != filter.negated;
}
} // namespace

std::optional<std::vector<ChangeFilter>> parseChangeFilter(const TableSchema &table, std::string_view text)
{
    std::vector<ChangeFilter> filters;
    // Without this early return the split would yield one empty expression, which parseExpression
    // refuses for lacking "=".
    if (text.empty())
        return filters;
    // Commas inside an in-list or a quoted value do not separate expressions: "id=in.(1,2),n=gt.3"
    // gives two, not three.
    const auto expressions = splitTopLevel(text, ',');
    if (!expressions)
        return std::nullopt;
    for (std::string_view expression : *expressions) {
        auto filter = parseExpression(table, expression);
        if (!filter)
            return std::nullopt;
        filters.push_back(std::move(*filter));
    }
    return filters;
}

// With no filters the loop does not run, so the row matches.
bool matchesChangeFilter(const std::vector<ChangeFilter> &filters, const RowValues &row)
{
    for (const ChangeFilter &filter : filters) {
        const CellValue *cell = cellOf(row, filter.column->name);
        // A row that lacks the column fails the condition, negated or not.
        if (!cell || !holds(filter, *cell))
            return false;
    }
    return true;
}

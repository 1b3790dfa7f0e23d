/*
 * Writes rows as JSON in two ways that share one column selection rule: rowJson and rowsJson build
 * a tree, while appendRowJson and appendRowsJson add text to a caller's string. The text path goes
 * from rows to cells to strings, copying runs of ordinary bytes whole and checking UTF-8 as it
 * passes. A change to the format of one path has to be made in the other as well.
 */
#include "store/row_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace {
nlohmann::ordered_json cellJson(const CellValue &value)
{
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return *number;
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto *text = std::get_if<std::string>(&value))
        return *text;
    // The empty cell becomes an explicit JSON null, so its key stays in the object.
    return nullptr;
}
} // namespace

nlohmann::ordered_json rowJson(const RowValues &row)
{
    // ordered_json keeps keys as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto &[column, value] : row)
        object[column->name] = cellJson(value);
    return object;
}

nlohmann::ordered_json rowsJson(const std::vector<RowValues> &rows, const std::vector<const ColumnSchema *> &columns)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const RowValues &row : rows) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const ColumnSchema *wanted : columns) {
            for (const auto &[column, value] : row) {
                // Columns match by address, not by name, so the list must point into the same
                // schema the rows use. A wanted column the row lacks gets no key, and one listed
                // twice overwrites its own key.
                if (column == wanted)
                    object[column->name] = cellJson(value);
            }
        }
        array.push_back(std::move(object));
    }
    return array;
}

namespace {
// The length of the UTF-8 sequence at text[i], or 0 when it is not one (as nlohmann's
// strict check: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t utf8SequenceAt(std::string_view text, std::size_t i)
{
    // char may be signed, and then bytes from 0x80 up would compare as negative numbers.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could start nothing but overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range is narrower after some leads: E0 80 would be overlong, and ED A0
        // would begin the surrogates at U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 90 starts at U+10000, below which three bytes suffice, and F4 8F ends at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first, so a sequence cut off by the end of the text is refused before
    // its missing bytes are read.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

// What a byte needs in a JSON string: nothing (most of every stored text), an escape, or
// a check that it starts a valid UTF-8 sequence.
enum ByteKind : unsigned char { Plain, Escaped, Multibyte };
// Built at compile time, so the scan in appendJsonString costs one lookup per byte.
constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds {};
    for (int c = 0; c < 256; ++c)
        kinds[c] = c < 0x20 || c == '"' || c == '\\' ? Escaped : c >= 0x80 ? Multibyte : Plain;
    return kinds;
}();

void appendJsonString(std::string &out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Start of the run not yet copied. For a"b the quote flushes "a" and adds the escape,
    // plainFrom becomes 2, and the last flush adds "b".
    std::size_t plainFrom = 0;
    const auto flushPlain = [&](std::size_t upTo) { out.append(text.data() + plainFrom, upTo - plainFrom); };
    for (std::size_t i = 0; i < text.size();) {
        while (i < text.size() && kByteKinds[static_cast<unsigned char>(text[i])] == Plain)
            ++i;
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceAt(text, i);
            if (length == 0)
                throw std::invalid_argument("a stored text is not valid UTF-8");
            // A valid sequence needs no escape, so it stays in the pending run. On a throw, out
            // keeps whatever was already appended.
            i += length;
            continue;
        }
        flushPlain(i);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        plainFrom = ++i;
    }
    flushPlain(text.size());
    out += '"';
}

void appendCellJson(std::string &out, const CellValue &value)
{
    if (const auto *number = std::get_if<std::int64_t>(&value)) {
        // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out
        // of room and its error code needs no check.
        std::array<char, 24> digits {};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), *number).ptr;
        out.append(digits.data(), end);
    } else if (const auto *flag = std::get_if<bool>(&value)) {
        out += *flag ? "true" : "false";
    } else if (const auto *text = std::get_if<std::string>(&value)) {
        appendJsonString(out, *text);
    } else {
        out += "null";
    }
}
} // namespace

void appendRowJson(std::string &out, const RowValues &row, const std::vector<const ColumnSchema *> &columns)
{
    out += '{';
    bool first = true;
    for (auto wanted = columns.begin(); wanted != columns.end(); ++wanted) {
        // find returns wanted itself when no earlier entry is equal. For id, title, id the third
        // entry finds the first and is skipped.
        if (std::find(columns.begin(), wanted, *wanted) != wanted)
            continue; // asked for twice: one key, as an object has
        for (const auto &[column, value] : row) {
            if (column != *wanted)
                continue;
            // A flag rather than the index decides on the comma, since a skipped or absent column
            // writes nothing.
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, column->name);
            out += ':';
            appendCellJson(out, value);
        }
    }
    out += '}';
}

void appendRowsJson(
    std::string &out, const std::vector<RowValues> &rows, const std::vector<const ColumnSchema *> &columns)
{
    // About the size it will take (escapes aside), so the text is not moved as it grows.
    std::size_t estimate = 2;
    for (const RowValues &row : rows) {
        // 24 per cell covers punctuation and the longest number. A row with the number 7 and the
        // text "milk" under "title" counts 2 + 48 + 4 + 5 = 59. A low guess costs a reallocation,
        // not correctness.
        estimate += 2 + 24 * row.size();
        for (const auto &[column, value] : row) {
            if (const auto *text = std::get_if<std::string>(&value))
                estimate += text->size() + column->name.size();
        }
    }
    // out may already hold text, so its size is added to the estimate.
    out.reserve(out.size() + estimate);
    out += '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i != 0)
            out += ',';
        appendRowJson(out, rows[i], columns);
    }
    out += ']';
}

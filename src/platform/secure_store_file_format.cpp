/*
 * Flattens a map of entries into one byte string and rebuilds it, with decode accepting only the
 * layout encode writes. encode emits the magic, the count and the length-prefixed fields in map
 * order. decode walks the same sequence through a Reader, whose position advances only past bytes
 * known to exist, and returns no entries at the first mismatch.
 */
#include "platform/secure_store_file_format.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace secure_store_file {
namespace {

constexpr char magic[] = "VLS1";
constexpr std::size_t magicSize = 4;

void appendU32(std::string &out, std::uint32_t value)
{
    // Low byte first whatever the machine's byte order: 258 (0x0102) becomes 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void appendField(std::string &out, const std::string &field)
{
    if (field.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("secure store entry too large");
    appendU32(out, static_cast<std::uint32_t>(field.size()));
    out += field;
}

class Reader
{
public:
    explicit Reader(const std::string &bytes)
        : m_bytes(bytes)
    { }

    std::optional<std::uint32_t> u32()
    {
        // m_pos never passes the end, so this unsigned subtraction cannot wrap.
        if (m_bytes.size() - m_pos < 4)
            return std::nullopt;
        std::uint32_t value = 0;
        // Without the unsigned char cast, a negative char such as 0xFF would sign-extend over the
        // higher bytes.
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
        m_pos += 4;
        return value;
    }

    std::optional<std::string> field()
    {
        const auto size = u32();
        if (!size || m_bytes.size() - m_pos < *size)
            return std::nullopt;
        std::string value = m_bytes.substr(m_pos, *size);
        m_pos += *size;
        return value;
    }

    bool skipMagic()
    {
        // A text shorter than four bytes compares unequal too.
        if (m_bytes.compare(0, magicSize, magic, magicSize) != 0)
            return false;
        m_pos = magicSize;
        return true;
    }

    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    const std::string &m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

std::string encode(const Entries &entries)
{
    if (entries.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many secure store entries");
    std::string out(magic, magicSize);
    appendU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto &[key, value] : entries) {
        appendField(out, key);
        appendField(out, value);
    }
    return out;
}

std::optional<Entries> decode(const std::string &bytes)
{
    Reader reader(bytes);
    if (!reader.skipMagic())
        return std::nullopt;
    const auto count = reader.u32();
    if (!count)
        return std::nullopt;
    Entries entries;
    // The count is never trusted for allocation: each entry must really be there.
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto key = reader.field();
        if (!key)
            return std::nullopt;
        auto value = reader.field();
        if (!value)
            return std::nullopt;
        // The strict comparison rejects repeats and disorder at once: after "b", both "b" and "a"
        // fail. It also makes the end the right insertion hint below.
        if (!entries.empty() && !(entries.rbegin()->first < *key))
            return std::nullopt;
        entries.emplace_hint(entries.end(), std::move(*key), std::move(*value));
    }
    if (!reader.atEnd())
        return std::nullopt;
    return entries;
}

} // namespace secure_store_file

#include "core/crypto/field_text.h"

#include "core/crypto/crypto_exceptions.h"

#include <QByteArray>

#include <array>

namespace FieldFormat {
namespace {

constexpr int maxParts = 5;

// Up to five ":"-separated parts; `count` is the real number of parts even when larger.
struct Parts
{
    std::array<QStringView, maxParts> part;
    int count = 0;
};

Parts split(QStringView text)
{
    // indexOf scans with the CPU's vector instructions: a vault list splits tens of
    // thousands of texts of about a hundred characters each.
    Parts parts;
    qsizetype start = 0;
    for (;;) {
        const qsizetype colon = text.indexOf(u':', start);
        const qsizetype end = colon < 0 ? text.size() : colon;
        if (parts.count < maxParts)
            parts.part[parts.count] = text.sliced(start, end - start);
        ++parts.count;
        if (colon < 0)
            return parts;
        start = colon + 1;
    }
}

// A decimal integer with an optional sign; none on anything else or on overflow.
std::optional<qint64> parseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    while (text.size() > 1 && text.front() == u'0')
        text = text.sliced(1);
    if (text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

std::optional<int> acceptableCount(QStringView text)
{
    const std::optional<qint64> count = parseDecimal(text);
    if (!count || *count < 1 || *count > maxIterations)
        return std::nullopt;
    return int(*count);
}

bool isV3(const Parts &parts)
{
    return parts.count == 5 && parts.part[0] == u"v3";
}

bool isV2(const Parts &parts)
{
    return parts.count == 4 && parts.part[0] == u"v2";
}

constexpr std::array<signed char, 128> base64Table()
{
    std::array<signed char, 128> table {};
    for (auto &entry : table)
        entry = -1;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[std::size_t(alphabet[i])] = static_cast<signed char>(i);
    return table;
}

// The 6-bit value of a standard Base64 character, or -1.
int base64Value(char16_t c)
{
    static constexpr std::array<signed char, 128> table = base64Table();
    return c < 128 ? table[c] : -1;
}

} // namespace

bool decodeBase64(QStringView text, Bytes &out)
{
    // A vault list decodes three parts per field, tens of thousands of times: whole
    // groups of four characters at a time, into a buffer sized once.
    const qsizetype size = text.size();
    if (size % 4 != 0)
        return false;
    if (size == 0) {
        out.clear();
        return true;
    }
    const char16_t *in = text.utf16();
    const int padding = in[size - 1] != u'=' ? 0 : in[size - 2] != u'=' ? 1 : 2;
    out.resize(size / 4 * 3 - padding);
    unsigned char *to = out.data();

    const qsizetype groups = size / 4 - (padding ? 1 : 0);
    for (qsizetype g = 0; g < groups; ++g, in += 4, to += 3) {
        const int a = base64Value(in[0]), b = base64Value(in[1]), c = base64Value(in[2]), d = base64Value(in[3]);
        if ((a | b | c | d) < 0)
            return false;
        const quint32 bits = (quint32(a) << 18) | (quint32(b) << 12) | (quint32(c) << 6) | quint32(d);
        to[0] = static_cast<unsigned char>(bits >> 16);
        to[1] = static_cast<unsigned char>(bits >> 8);
        to[2] = static_cast<unsigned char>(bits);
    }
    if (padding == 0)
        return true;

    // The last group: two or three characters of data. Canonical form only: the bits left
    // over after the last byte must be zero, so one byte string has exactly one text.
    const int a = base64Value(in[0]), b = base64Value(in[1]);
    const int c = padding == 1 ? base64Value(in[2]) : 0;
    if ((a | b | c) < 0)
        return false;
    const quint32 bits = (quint32(a) << 18) | (quint32(b) << 12) | (quint32(c) << 6);
    to[0] = static_cast<unsigned char>(bits >> 16);
    if (padding == 1)
        to[1] = static_cast<unsigned char>(bits >> 8);
    return (bits & (padding == 1 ? 0xffu : 0xffffu)) == 0;
}

ParsedField parse(QStringView text)
{
    const Parts parts = split(text);
    ParsedField field;
    int first = 0;
    if (isV3(parts)) {
        field.iterations = acceptableCount(parts.part[1]);
        if (!field.iterations)
            throw InvalidCiphertextException();
        first = 2;
    } else if (isV2(parts)) {
        field.iterations = v2Iterations;
        first = 1;
    } else if (parts.count != 3) {
        throw InvalidCiphertextException();
    }

    if (!decodeBase64(parts.part[first], field.iv) || !decodeBase64(parts.part[first + 1], field.ciphertext)
        || !decodeBase64(parts.part[first + 2], field.mac))
        throw InvalidCiphertextException();
    if (field.iv.size() != ivSize || field.ciphertext.isEmpty() || field.ciphertext.size() % blockSize != 0)
        throw InvalidCiphertextException();
    return field;
}

std::optional<int> iterationsOf(QStringView text)
{
    const Parts parts = split(text);
    if (isV3(parts))
        return acceptableCount(parts.part[1]);
    if (isV2(parts))
        return v2Iterations;
    return std::nullopt;
}

bool needsReEncryption(QStringView text)
{
    const Parts parts = split(text);
    return !(isV3(parts) && parseDecimal(parts.part[1]) == currentIterations);
}

QString formatCurrent(
    const unsigned char *iv, const unsigned char *ciphertext, qsizetype ciphertextSize, const unsigned char *mac)
{
    return formatV3(currentIterations, iv, ciphertext, ciphertextSize, mac);
}

QString formatV3(int iterations, const unsigned char *iv, const unsigned char *ciphertext, qsizetype ciphertextSize,
    const unsigned char *mac)
{
    const auto base64 = [](const unsigned char *data, qsizetype size) {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(data), size).toBase64();
    };
    return QLatin1StringView("v3:%1:%2:%3:%4")
        .arg(QString::number(iterations), QLatin1StringView(base64(iv, ivSize)),
            QLatin1StringView(base64(ciphertext, ciphertextSize)), QLatin1StringView(base64(mac, macSize)));
}

} // namespace FieldFormat

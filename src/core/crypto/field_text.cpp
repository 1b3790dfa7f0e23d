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
    Parts parts;
    qsizetype start = 0;
    for (;;) {
        const qsizetype colon = text.indexOf(u':', start);
        const QStringView piece = text.mid(start, colon < 0 ? -1 : colon - start);
        if (parts.count < maxParts)
            parts.part[parts.count] = piece;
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

int base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

} // namespace

bool decodeBase64(QStringView text, Bytes &out)
{
    out.clear();
    if (text.size() % 4 != 0)
        return false;
    int padding = 0;
    if (!text.isEmpty() && text.back() == u'=')
        padding = text.size() >= 2 && text[text.size() - 2] == u'=' ? 2 : 1;
    out.reserve(text.size() / 4 * 3);
    const qsizetype dataChars = text.size() - padding;
    quint32 bits = 0;
    int bitCount = 0;
    for (qsizetype i = 0; i < dataChars; ++i) {
        const int value = base64Value(text[i].unicode());
        if (value < 0)
            return false;
        bits = (bits << 6) | quint32(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.append(static_cast<unsigned char>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    // Canonical form only: the bits left over after the last byte must be zero, so one
    // byte string has exactly one text.
    return bits == 0;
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

QString formatCurrent(const unsigned char *iv, const unsigned char *ciphertext, qsizetype ciphertextSize,
                      const unsigned char *mac)
{
    const auto base64 = [](const unsigned char *data, qsizetype size) {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(data), size).toBase64();
    };
    return QLatin1StringView("v3:%1:%2:%3:%4")
        .arg(QString::number(currentIterations), QLatin1StringView(base64(iv, ivSize)),
             QLatin1StringView(base64(ciphertext, ciphertextSize)), QLatin1StringView(base64(mac, macSize)));
}

} // namespace FieldFormat

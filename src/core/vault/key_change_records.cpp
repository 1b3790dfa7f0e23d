/*
 * Converts the two records of a master password change to and from text. PendingKeyChange is plain
 * JSON; PreviousKeys is JSON encrypted through the FieldCipher it is given, with the raw keys in
 * base64. Both readers go through objectOf and base64Of, which turn bad JSON, bad base64 or a
 * wrong length into none.
 */
#include "core/vault/key_change_records.h"

#include "core/crypto/derived_keys.h"
#include "core/crypto/field_cipher.h"
#include "core/crypto/field_text.h"
#include "core/crypto/secure_memory.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSaltSize = 16;

std::optional<QByteArray> base64Of(const QJsonValue &value, qsizetype size)
{
    if (!value.isString())
        return std::nullopt;
    // Decoding stops at the first invalid character instead of skipping it, and the exact size is
    // checked afterwards, so a truncated salt or key is refused.
    const auto decoded
        = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return *decoded;
}

std::optional<QJsonObject> objectOf(const QByteArray &json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString textOf(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

std::optional<PendingKeyChange> PendingKeyChange::fromText(const QString &text)
{
    const std::optional<QJsonObject> object = objectOf(text.toUtf8());
    if (!object)
        return std::nullopt;
    const std::optional<QByteArray> salt = base64Of(object->value(u"salt"_s), kSaltSize);
    const QJsonValue verifier = object->value(u"verifier"_s);
    // A verifier made with another iteration count is refused even if the rest is well formed.
    if (!salt || !verifier.isString()
        || FieldFormat::iterationsOf(verifier.toString()) != FieldFormat::currentIterations)
        return std::nullopt;
    return PendingKeyChange {*salt, verifier.toString()};
}

QString PendingKeyChange::toText() const
{
    return textOf({{u"salt"_s, QString::fromLatin1(salt.toBase64())}, {u"verifier"_s, verifier}});
}

QString PreviousKeys::seal(FieldCipher &sealer) const
{
    // Takes both halves in one read, starting at encryptionKey(), so DerivedKeys must keep its 2 *
    // keySize bytes contiguous. QByteArray copies them, so wiping `raw` leaves `keys` intact.
    // `keys` must not be null here.
    QByteArray raw(reinterpret_cast<const char *>(keys->encryptionKey()), 2 * DerivedKeys::keySize);
    QString encoded = QString::fromLatin1(raw.toBase64());
    wipeBytes(raw);
    QString plain = textOf({{u"salt"_s, QString::fromLatin1(salt.toBase64())}, {u"keys"_s, encoded}});
    QString sealed = sealer.sealText(plain);
    wipeText(encoded);
    wipeText(plain);
    return sealed;
}

std::optional<PreviousKeys> PreviousKeys::open(const QString &text, FieldCipher &opener)
{
    QByteArray plain;
    // A text that does not parse and one that does not decrypt under these keys both end as none;
    // the caller cannot tell them apart.
    try {
        const FieldFormat::ParsedField field = FieldFormat::parse(text);
        plain = opener.openBytes(field);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const std::optional<QJsonObject> object = objectOf(plain);
    // Wiped before the result is checked, so the early return below is covered too.
    wipeBytes(plain);
    if (!object)
        return std::nullopt;
    const std::optional<QByteArray> salt = base64Of(object->value(u"salt"_s), kSaltSize);
    std::optional<QByteArray> raw = base64Of(object->value(u"keys"_s), 2 * DerivedKeys::keySize);
    if (!salt || !raw)
        return std::nullopt;
    auto keys = std::make_shared<const DerivedKeys>(*raw);
    // Only now, since the DerivedKeys above are built from these bytes.
    wipeBytes(*raw);
    return PreviousKeys {*salt, std::move(keys)};
}

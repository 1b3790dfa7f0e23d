// Our side of the field-text interoperability test: reads one JSON request on stdin and
// writes the answer on stdout, so Node's test runner can drive the product's code.
//   {"op": "encrypt", "format": "v3"|"v2"|"unversioned", "password", "salt" (Base64),
//    "plains": [...]}                      -> {"texts": [...]}
//   {"op": "decrypt", "password", "salt", "texts": [...]}
//                                          -> {"results": [{"plain"} | {"error"}]}
// "v3" is written by encryptData itself; the read-only formats are written with the
// product's own keys and cipher, to show Node derives the same keys for them.
#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_cipher.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QString base64(const unsigned char *data, qsizetype size)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(data), size).toBase64());
}

QString encryptLegacy(const QString &plain, const QString &password, const QByteArray &salt, bool v2)
{
    FieldCipher cipher;
    cipher.useKeys(EncryptionHelper::keysFor(password, salt, v2 ? std::optional<int>(210000) : std::nullopt));
    const QByteArray iv = EncryptionHelper::generateSalt();
    const auto sealed = cipher.seal(plain.toUtf8(), reinterpret_cast<const unsigned char *>(iv.constData()));
    const QString parts = QString::fromLatin1(iv.toBase64()) + u':'
        + base64(sealed.ciphertext.data(), sealed.ciphertext.size()) + u':'
        + base64(sealed.mac.data(), qsizetype(sealed.mac.size()));
    return v2 ? QStringLiteral("v2:") + parts : parts;
}

QJsonObject decryptOne(const QString &text, const QString &password, const QByteArray &salt)
{
    try {
        return {{"plain", EncryptionHelper::decryptData(text, password, salt)}};
    } catch (const WrongMasterPasswordException &) {
        return {{"error", "wrong"}};
    } catch (const InvalidCiphertextException &) {
        return {{"error", "invalid"}};
    } catch (const PlainTextEncodingException &) {
        return {{"error", "encoding"}};
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QJsonObject request = QJsonDocument::fromJson(input.readAll()).object();
    const QString password = request.value("password").toString();
    const QByteArray salt = QByteArray::fromBase64(request.value("salt").toString().toLatin1());

    QJsonObject answer;
    if (request.value("op") == "encrypt") {
        const QString format = request.value("format").toString();
        QJsonArray texts;
        for (const QJsonValue &plain : request.value("plains").toArray()) {
            if (format == "v3")
                texts.append(EncryptionHelper::encryptData(plain.toString(), password, salt));
            else
                texts.append(encryptLegacy(plain.toString(), password, salt, format == "v2"));
        }
        answer.insert("texts", texts);
    } else {
        QJsonArray results;
        for (const QJsonValue &text : request.value("texts").toArray())
            results.append(decryptOne(text.toString(), password, salt));
        answer.insert("results", results);
    }
    const QByteArray out = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    return 0;
}

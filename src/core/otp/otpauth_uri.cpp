/*
 * Turns pasted text into TotpParameters and such parameters back into an otpauth URI.
 * parseOtpSecret trims and bounds the text, then hands a URI to parseUri or reads the rest as a
 * bare secret; both ways go through decodedSecret, so the same key rules hold. The first fault
 * throws OtpSecretError, so a caller gets complete parameters or none. toOtpauthUri checks nothing
 * itself and relies on parameters within the bounds.
 */
#include "core/otp/otpauth_uri.h"

#include "core/otp/base32.h"
#include "core/otp/otp_secret_error.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace {

const QString scheme = QStringLiteral("otpauth://");

// decodeBase32 gives none for an empty result too, so the returned key holds at least one byte.
// The limit counts decoded bytes: 820 symbols make 512 bytes and pass, 821 make 513 and are
// refused.
QByteArray decodedSecret(QStringView text)
{
    std::optional<QByteArray> secret = decodeBase32(text);
    if (!secret)
        throw OtpSecretError(QStringLiteral("Il segreto non è un testo Base32 valido."));
    if (secret->size() > maxOtpSecretBytes)
        throw OtpSecretError(QStringLiteral("Il segreto è troppo lungo (oltre %1 byte).").arg(maxOtpSecretBytes));
    return *secret;
}

// Case and hyphens do not count, so "sha-256" reads as SHA256. An empty name throws as well: the
// default is for a missing parameter.
OtpAlgorithm algorithmNamed(const QString &name)
{
    QString bare = name.toUpper();
    bare.remove(QLatin1Char('-'));
    if (bare == u"SHA1")
        return OtpAlgorithm::Sha1;
    if (bare == u"SHA256")
        return OtpAlgorithm::Sha256;
    if (bare == u"SHA512")
        return OtpAlgorithm::Sha512;
    throw OtpSecretError(
        QStringLiteral("Algoritmo sconosciuto: \"%1\". Sono ammessi SHA1, SHA256 e SHA512.").arg(name.left(20)));
}

std::optional<int> wholeNumber(const QString &text)
{
    // Nine digits at most keep toInt within an int (999999999 is below 2147483647). A sign, a
    // decimal point or an empty text does not match.
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]{1,9}$"));
    if (!digitsOnly.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

// The range also matters to totpCode, which raises 10 to this power in 32 bits.
int digitsFrom(const QString &text)
{
    const std::optional<int> digits = wholeNumber(text);
    if (!digits || *digits < TotpParameters::minDigits || *digits > TotpParameters::maxDigits)
        throw OtpSecretError(QStringLiteral("Numero di cifre non valido: \"%1\". Deve essere tra %2 e %3.")
                                 .arg(text.left(20))
                                 .arg(TotpParameters::minDigits)
                                 .arg(TotpParameters::maxDigits));
    return *digits;
}

int periodFrom(const QString &text)
{
    const std::optional<int> period = wholeNumber(text);
    // An empty optional does not equal 0, so text that is no number falls to the next test. Zero
    // must not get through: the code and its countdown divide by the period.
    if (period == 0)
        throw OtpSecretError(QStringLiteral("Il periodo non può essere di 0 secondi."));
    if (!period)
        throw OtpSecretError(
            QStringLiteral("Periodo non valido: \"%1\". Deve essere un numero intero di secondi maggiore di 0.")
                .arg(text.left(20)));
    return *period;
}

TotpParameters parseUri(const QString &text)
{
    const QUrl url(text);
    if (!url.isValid())
        throw OtpSecretError(QStringLiteral("L'indirizzo otpauth non è scritto correttamente."));
    const QString type = url.host().toLower();
    if (type == u"hotp")
        throw OtpSecretError(QStringLiteral(
            "I codici HOTP (a contatore) non sono supportati: Velandra genera solo codici TOTP (a tempo)."));
    if (type != u"totp")
        throw OtpSecretError(
            QStringLiteral("Tipo di codice sconosciuto: \"%1\". È ammesso solo totp.").arg(type.left(20)));

    const QUrlQuery query(url);
    const auto value
        = [&query](const char *key) { return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    // queryItemValue returns an empty string for a missing and for an empty parameter. This tells
    // them apart: without "digits" the default 6 stays, while "digits=" is refused.
    const auto has = [&query](const char *key) { return query.hasQueryItem(QLatin1String(key)); };

    if (value("encoder").compare(u"steam", Qt::CaseInsensitive) == 0)
        throw OtpSecretError(QStringLiteral("I codici Steam Guard non sono supportati."));
    if (value("secret").isEmpty())
        throw OtpSecretError(QStringLiteral("Nell'indirizzo otpauth manca il segreto (secret)."));

    TotpParameters parameters;
    parameters.secret = decodedSecret(value("secret"));
    if (has("algorithm"))
        parameters.algorithm = algorithmNamed(value("algorithm"));
    if (has("digits"))
        parameters.digits = digitsFrom(value("digits"));
    if (has("period"))
        parameters.period = periodFrom(value("period"));

    // The path is "Issuer:account" or "account"; the issuer parameter, when present, wins,
    // and an issuer that itself holds a colon is recognised as the path's prefix whole.
    QString label = url.path(QUrl::FullyDecoded);
    if (label.startsWith(QLatin1Char('/')))
        label.remove(0, 1);
    const QString issuer = value("issuer");
    qsizetype colon = label.indexOf(QLatin1Char(':'));
    // With issuer "A:B" and path "A:B:bob" the first colon is at 1; this moves the cut to 3,
    // leaving "bob" as the label.
    if (has("issuer") && label.startsWith(issuer + QLatin1Char(':')))
        colon = issuer.size();
    if (colon >= 0) {
        parameters.issuer = label.left(colon).trimmed();
        label = label.mid(colon + 1);
    }
    parameters.label = label.trimmed();
    if (has("issuer"))
        parameters.issuer = issuer.trimmed();
    // Counted in UTF-16 units, each at most 9 characters once percent-encoded. The label once and
    // the issuer twice need 3 * 256 * 9 = 6912; with 820 for the secret and under 100 for the
    // fixed parts, the URI stays below maxOtpSecretText.
    if (parameters.issuer.size() > maxOtpNameLength || parameters.label.size() > maxOtpNameLength)
        throw OtpSecretError(QStringLiteral("Il nome del servizio o dell'account è troppo lungo (oltre %1 caratteri).")
                                 .arg(maxOtpNameLength));
    return parameters;
}

} // namespace

TotpParameters parseOtpSecret(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        throw OtpSecretError(QStringLiteral("Il segreto del codice monouso è vuoto."));
    if (trimmed.size() > maxOtpSecretText)
        throw OtpSecretError(QStringLiteral("Il testo del codice monouso è troppo lungo."));
    if (trimmed.startsWith(scheme, Qt::CaseInsensitive))
        return parseUri(trimmed);
    // Tested after the otpauth scheme, which this pattern would match too. Base32 has no colon, so
    // such a text cannot be a bare secret.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (otherScheme.match(trimmed).hasMatch())
        throw OtpSecretError(
            QStringLiteral("Formato non riconosciuto: serve un indirizzo otpauth://totp/ o un segreto Base32."));
    TotpParameters parameters;
    parameters.secret = decodedSecret(trimmed);
    return parameters;
}

QString toOtpauthUri(const TotpParameters &parameters)
{
    // Every part percent-encoded by hand: QUrlQuery would take a "%" in a name as the start
    // of an escape.
    const auto encoded = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // An account name holding a colon gets the prefix even without an issuer, so that its
    // colon is not read as the separator.
    QString path = encoded(parameters.label);
    // Label "a:b" without an issuer becomes ":a%3Ab"; parseUri cuts at the first colon and gets an
    // empty issuer and "a:b" back.
    if (!parameters.issuer.isEmpty() || parameters.label.contains(QLatin1Char(':')))
        path = encoded(parameters.issuer) + QLatin1Char(':') + path;
    QString uri
        = scheme + QStringLiteral("totp/") + path + QStringLiteral("?secret=") + encodeBase32(parameters.secret);
    if (!parameters.issuer.isEmpty())
        uri += QStringLiteral("&issuer=") + encoded(parameters.issuer);
    // arg() runs on this last piece alone: in the joined text it would take escapes such as "%20"
    // for place markers.
    return uri
        + QStringLiteral("&algorithm=%1&digits=%2&period=%3")
              .arg(otpAlgorithmName(parameters.algorithm))
              .arg(parameters.digits)
              .arg(parameters.period);
}

/*
 * Turns a picture into a checked otpauth URI. An image, an image file or a grab of the screens
 * goes through readQrCodes, and the texts found end in otpauthAmong, which picks one or throws.
 * The caller passes its own message for the case of no QR code, since only it knows where the
 * picture came from.
 */
#include "app/otp/otp_qr_import.h"

#include "app/otp/qr_code_reader.h"
#include "core/otp/otp_secret_error.h"
#include "core/otp/otpauth_uri.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>

namespace {

// The URI of the first otpauth QR code among the texts, or the refusal that fits.
QString otpauthAmong(const QStringList &texts, const QString &noneFound)
{
    if (texts.isEmpty())
        throw OtpSecretError(noneFound);
    for (const QString &text : texts) {
        // The first match decides: when it is malformed, the parser's error ends the search and
        // later codes are not tried.
        if (text.trimmed().startsWith(u"otpauth://", Qt::CaseInsensitive)) {
            (void)parseOtpSecret(text); // throws the URI's own fault
            return text.trimmed();
        }
    }
    // A second pass, so that an export code found earlier does not hide a usable otpauth code
    // after it.
    for (const QString &text : texts) {
        if (text.trimmed().startsWith(u"otpauth-migration://", Qt::CaseInsensitive))
            throw OtpSecretError(QStringLiteral("Il codice QR è un'esportazione di un'app di autenticazione: "
                                                "aggiungi i codici uno alla volta dal loro codice QR originale."));
    }
    throw OtpSecretError(QStringLiteral("Il codice QR non contiene un codice monouso (otpauth://)."));
}

} // namespace

QString otpauthFromImage(const QImage &image)
{
    return otpauthAmong(readQrCodes(image), QStringLiteral("Nell'immagine non c'è un codice QR leggibile."));
}

QString otpauthFromImageFile(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw OtpSecretError(QStringLiteral("Il file non è un'immagine leggibile."));
    return otpauthFromImage(image);
}

QString otpauthFromScreens()
{
    QStringList texts;
    // Tells a desktop that gave no picture from screens that merely show no QR code.
    bool grabbed = false;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QImage image = screen->grabWindow(0).toImage();
        if (image.isNull())
            continue;
        grabbed = true;
        texts += readQrCodes(image);
    }
    if (!grabbed)
        throw OtpSecretError(QStringLiteral("Non è stato possibile leggere lo schermo."));
    return otpauthAmong(texts,
        QStringLiteral("Sullo schermo non c'è un codice QR leggibile: "
                       "mostra il codice QR accanto a Velandra e riprova."));
}

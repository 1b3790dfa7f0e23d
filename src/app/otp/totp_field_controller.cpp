/*
 * Checks the text of the one-time-code field and derives the URI an entry stores. Typed text, a
 * stored value and a QR code all end in setText, which resets both errors and works out m_uri
 * again. A refused QR code sets only m_readError, so the text and its URI stay as they were.
 */
#include "app/otp/totp_field_controller.h"

#include "app/otp/otp_qr_import.h"
#include "core/otp/otp_secret_error.h"
#include "core/otp/otpauth_uri.h"

TotpFieldController::TotpFieldController(QObject *parent)
    : QObject(parent)
{ }

void TotpFieldController::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_textError.clear();
    m_readError.clear();
    m_uri.clear();
    // Compared trimmed, so added outer spaces do not count as an edit.
    if (text.trimmed() == m_stored.trimmed()) {
        // Unchanged: stored as it came (an import's URI keeps whatever else it carries).
        m_uri = m_stored;
    } else if (!text.trimmed().isEmpty()) {
        try {
            m_uri = toOtpauthUri(parseOtpSecret(text));
        } catch (const OtpSecretError &error) {
            m_textError = error.message();
        }
    }
    emit textChanged();
}

void TotpFieldController::setStored(const QString &uri)
{
    // Must be set before setText, which compares the text with it.
    m_stored = uri;
    m_text = QStringLiteral("\x01"); // differs from any text, so setText takes the stored one
    setText(uri);
}

void TotpFieldController::toggleShown()
{
    m_shown = !m_shown;
    emit shownChanged();
}

template<typename Read> void TotpFieldController::takeFromQr(Read read)
{
    try {
        const QString uri = read();
        m_readError.clear();
        // setText would return early on equal text, and the cleared read error would go
        // unannounced.
        if (uri == m_text)
            emit textChanged();
        else
            setText(uri);
    } catch (const OtpSecretError &error) {
        m_readError = error.message();
        emit textChanged();
    }
}

void TotpFieldController::readFromImage(const QUrl &file)
{
    takeFromQr([&file] {
        if (!file.isLocalFile())
            throw OtpSecretError(QStringLiteral("Scegli un'immagine salvata su questo computer."));
        return otpauthFromImageFile(file.toLocalFile());
    });
}

void TotpFieldController::readFromScreen()
{
    takeFromQr([] { return otpauthFromScreens(); });
}

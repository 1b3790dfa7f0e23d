#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

// The editor's one-time-code field: the text a user pastes (an otpauth URI or a bare Base32
// secret) or that a QR code in an image file or on the screen gives, checked as it changes.
// It is kept masked like a password until shown. An empty field means no code.
class TotpFieldController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Why the text gives no code, or why the last QR code read gave none; empty while the
    // text gives a code or the field is empty.
    Q_PROPERTY(QString error READ error NOTIFY textChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY textChanged)
    // What an entry stores: the otpauth URI of the text, empty for an empty or refused text.
    Q_PROPERTY(QString uri READ uri NOTIFY textChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit TotpFieldController(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    const QString &error() const { return m_readError.isEmpty() ? m_textError : m_readError; }
    // True for an empty field too: no code is a valid choice.
    bool valid() const { return m_textError.isEmpty(); }
    const QString &uri() const { return m_uri; }
    bool shown() const { return m_shown; }

    // The text an entry was stored with: shown as it is, and kept as it is while unchanged.
    void setStored(const QString &uri);

    Q_INVOKABLE void toggleShown();
    // A QR code from the chosen image file (a local file URL) or from the screen; on success
    // the field takes its URI, otherwise the error says why and the text stays.
    Q_INVOKABLE void readFromImage(const QUrl &file);
    Q_INVOKABLE void readFromScreen();

signals:
    void textChanged();
    void shownChanged();

private:
    // Takes a URI read from a QR code, or keeps the text and shows the refusal.
    template<typename Read> void takeFromQr(Read read);

    QString m_text;
    QString m_stored;
    QString m_textError;
    QString m_readError; // of the last QR code read, until the text changes
    QString m_uri;
    bool m_shown = false;
};

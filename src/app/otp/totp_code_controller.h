#pragma once

#include "app/shell/app_services.h"
#include "core/otp/totp.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>
#include <optional>

class CopyFeedback;

// The live one-time code of an entry: the code of this second, the seconds until the next
// one, and copying it with the clipboard's automatic clear. It follows the clock a second at
// a time on the service context's timers; a stored URI that cannot be read shows its fault
// instead of a code.
class TotpCodeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The otpauth URI (or bare secret); empty: no code.
    Q_PROPERTY(QString uri READ uri WRITE setUri NOTIFY uriChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY uriChanged)
    // Why the URI gives no code; empty when it does, or when there is no URI.
    Q_PROPERTY(QString error READ error NOTIFY uriChanged)
    Q_PROPERTY(QString issuer READ issuer NOTIFY uriChanged)
    Q_PROPERTY(QString label READ label NOTIFY uriChanged)
    Q_PROPERTY(int period READ period NOTIFY uriChanged)
    // The code in two groups for reading ("123 456"); the copy has no space.
    Q_PROPERTY(QString code READ groupedCode NOTIFY codeChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY codeChanged)
    // secondsLeft over period: 1 when a code has just begun, towards 0 as it runs out.
    Q_PROPERTY(double remaining READ remaining NOTIFY codeChanged)
    // The code is about to change (5 seconds or less): the countdown warns.
    Q_PROPERTY(bool ending READ ending NOTIFY codeChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    using Clock = std::function<qint64()>; // milliseconds since 1970

    static constexpr int endingSeconds = 5;

    explicit TotpCodeController(QObject *parent = nullptr);
    TotpCodeController(const AppServices &services, Clock clock, QObject *parent = nullptr);
    ~TotpCodeController() override;

    const QString &uri() const { return m_uri; }
    void setUri(const QString &uri);
    bool valid() const { return m_parameters.has_value(); }
    const QString &error() const { return m_error; }
    QString issuer() const;
    QString label() const;
    int period() const;
    // The bare code of this second; empty without a valid URI.
    const QString &code() const { return m_code; }
    QString groupedCode() const;
    int secondsLeft() const { return m_secondsLeft; }
    double remaining() const;
    bool ending() const { return valid() && m_secondsLeft <= endingSeconds; }
    bool copied() const;

    // Copies the code of this very second.
    Q_INVOKABLE void copy();

signals:
    void uriChanged();
    void codeChanged();
    void copiedChanged();

private:
    // Reads the clock, updates the code and schedules the next look at the turn of the second.
    void tick();

    AppServices m_services;
    Clock m_clock;
    CopyFeedback *m_copy;
    QString m_uri;
    std::optional<TotpParameters> m_parameters;
    QString m_error;
    QString m_code;
    int m_secondsLeft = 0;
    ScheduledCall m_nextTick;
};

// A code in two groups, the first the shorter: "123 456", "123 4567", "1234 5678".
QString groupOtpCode(const QString &code);

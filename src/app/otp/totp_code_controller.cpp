/*
 * Keeps a one-time code in step with the clock. setUri parses the URI into m_parameters, on which
 * the other values depend, and tick computes the code and schedules itself for the next second.
 * Without parameters the chain stops until setUri starts it again. Copying goes through
 * CopyFeedback, whose signal is passed on as this controller's own.
 */
#include "app/otp/totp_code_controller.h"

#include "app/shell/copy_feedback.h"
#include "core/otp/otp_secret_error.h"
#include "core/otp/otpauth_uri.h"
#include "platform/secret_clipboard.h"

#include <QDateTime>

namespace {
// copy() and copied() must use the same key, or the feedback would never show for this button.
const QString copyButton = QStringLiteral("code");
}

TotpCodeController::TotpCodeController(QObject *parent)
    : TotpCodeController(AppServices::current(), &QDateTime::currentMSecsSinceEpoch, parent)
{ }

TotpCodeController::TotpCodeController(const AppServices &services, Clock clock, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_clock(std::move(clock))
    , m_copy(new CopyFeedback(services, this))
{
    connect(m_copy, &CopyFeedback::copiedChanged, this, &TotpCodeController::copiedChanged);
}

TotpCodeController::~TotpCodeController()
{
    // The scheduled call captures this, so it must not outlive the controller.
    m_nextTick.cancel();
}

void TotpCodeController::setUri(const QString &uri)
{
    if (uri == m_uri)
        return;
    m_uri = uri;
    m_parameters.reset();
    m_error.clear();
    if (!uri.trimmed().isEmpty()) {
        try {
            m_parameters = parseOtpSecret(uri);
        } catch (const OtpSecretError &error) {
            m_error = error.message();
        }
    }
    emit uriChanged();
    tick();
}

QString TotpCodeController::issuer() const
{
    return m_parameters ? m_parameters->issuer : QString();
}

QString TotpCodeController::label() const
{
    return m_parameters ? m_parameters->label : QString();
}

int TotpCodeController::period() const
{
    return m_parameters ? m_parameters->period : 0;
}

QString TotpCodeController::groupedCode() const
{
    return groupOtpCode(m_code);
}

double TotpCodeController::remaining() const
{
    // With 12 seconds left of a period of 30 this gives 0.4.
    return m_parameters ? double(m_secondsLeft) / m_parameters->period : 0.0;
}

bool TotpCodeController::copied() const
{
    return m_copy->isCopied(copyButton);
}

void TotpCodeController::tick()
{
    // setUri and copy also call this directly; cancelling first keeps a single chain of ticks.
    m_nextTick.cancel();
    if (!m_parameters) {
        m_code.clear();
        m_secondsLeft = 0;
        emit codeChanged();
        return;
    }
    const qint64 now = m_clock();
    const qint64 seconds = now >= 0 ? now / 1000 : 0;
    m_code = totpCode(*m_parameters, seconds);
    m_secondsLeft = totpSecondsLeft(m_parameters->period, seconds);
    emit codeChanged();
    // At 12345 ms the wait is 655 ms; exactly on a second it is the full 1000, never 0.
    const qint64 untilNextSecond = now >= 0 ? 1000 - now % 1000 : 1000;
    m_nextTick = m_services.timers->schedule(std::chrono::milliseconds(untilNextSecond), [this] { tick(); });
}

void TotpCodeController::copy()
{
    if (!m_parameters)
        return;
    tick(); // the code of this very second, even if a tick is late
    m_copy->copy(copyButton, m_code,
        QStringLiteral("Codice copiato: verrà rimosso dagli appunti tra %1 secondi")
            .arg(m_services.clipboard->clearDelay().count()));
}

QString groupOtpCode(const QString &code)
{
    // Seven digits split at 3, giving "123 4567"; codes under six characters, the empty one
    // included, stay whole.
    const qsizetype split = code.size() / 2;
    if (code.size() < 6)
        return code;
    return code.left(split) + QLatin1Char(' ') + code.mid(split);
}

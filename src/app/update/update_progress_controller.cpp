/*
 * Holds the latest progress value of an installation and derives the dialog's texts from it on
 * demand. Reports and failures both pass through one setter, which signals a change.
 */
#include "app/update/update_progress_controller.h"

#include <QLocale>

// Stops the build if a stage is added before Failed in one enum but not in the other.
static_assert(int(UpdateStage::Failed) == int(UpdateProgressController::Failed));

UpdateProgressController::UpdateProgressController(QObject *parent)
    : QObject(parent)
{ }

void UpdateProgressController::report(const UpdateProgress &value)
{
    // Repeated equal reports emit nothing, so bindings are not evaluated again for them.
    if (value == m_value)
        return;
    m_value = value;
    emit changed();
}

void UpdateProgressController::reportFailure(const QString &message)
{
    report({UpdateStage::Failed, std::nullopt, message});
}

QString UpdateProgressController::title() const
{
    return failed() ? QStringLiteral("Aggiornamento non riuscito") : QStringLiteral("Aggiornamento in corso");
}

QString UpdateProgressController::stageText() const
{
    switch (m_value.stage) {
    case UpdateStage::Downloading:
        return QStringLiteral("Download dell'aggiornamento…");
    case UpdateStage::Extracting:
        return QStringLiteral("Estrazione dei file…");
    case UpdateStage::Launching:
        return QStringLiteral("Riavvio in corso…");
    case UpdateStage::Failed:
        // Failed has no stage text; its message comes from failureText.
        break;
    }
    return QString();
}

QString UpdateProgressController::amountText() const
{
    if (m_value.stage != UpdateStage::Downloading || m_value.received <= 0)
        return QString();
    const QLocale italian(QLocale::Italian);
    // Units are steps of 1024 with a decimal comma: 1572864 bytes read "1,5 MB".
    const auto size
        = [&italian](qint64 bytes) { return italian.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat); };
    if (!m_value.total || *m_value.total <= 0)
        return QStringLiteral("%1 scaricati").arg(size(m_value.received));
    // Multiplied before dividing, as the integer quotient alone would stay 0 until the end. It
    // rounds down: 1999 of 2000 bytes gives 99, so 100 appears only when everything has arrived.
    const int percent = int(100 * m_value.received / *m_value.total);
    return QStringLiteral("%1 % · %2 di %3")
        .arg(QString::number(percent), size(m_value.received), size(*m_value.total));
}

QString UpdateProgressController::failureText() const
{
    if (!failed())
        return QString();
    return m_value.message && !m_value.message->isEmpty() ? *m_value.message : QStringLiteral("Errore sconosciuto.");
}

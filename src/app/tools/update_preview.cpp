/*
 * Drives the real update flow with made-up parts, so that its dialogs can be drawn in a chosen
 * state without any download. start hands the flow a fixed offer and, for states past the
 * question, answers it; the flow then calls hold, which reports one stage and stays there, or
 * throws for "failed".
 */
#include "app/tools/update_preview.h"

#include "core/async/next_emission.h"
#include "core/update/update_failure.h"
#include "core/update/update_log.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

const PlatformUpdateInfo kOffer {QStringLiteral("99.0.0"),
    QStringLiteral("https://updates.velandra.app/app/velandra-99.0.0-linux.zip"),
    QStringLiteral("Sblocco più rapido, importazione da altri gestori e correzioni."), QString(), QString()};

// The flow's own check finds no update; the offer comes from start instead.
QCoro::Task<std::optional<PlatformUpdateInfo>> offerNothing()
{
    co_return std::nullopt;
}

} // namespace

UpdatePreview::UpdatePreview(QString state)
    : m_state(std::move(state))
    , m_flow(UpdateFlowParts {&offerNothing,
                 [this](PlatformUpdateInfo, UpdateProgressCallback report, std::function<void()>) {
                     // Takes the place of the download and installation.
                     return hold(this, std::move(report));
                 },
                 [] { return QCoreApplication::applicationVersion(); }, &resolveUpdateLogPath, [] {},
                 [this](const PlatformUpdateInfo &) -> std::optional<QString> {
                     // A text refuses the installation; nullopt lets the flow go on.
                     if (m_state != QStringLiteral("refused"))
                         return std::nullopt;
                     return QStringLiteral("Questa installazione di Velandra (/usr/bin) è gestita dal sistema: "
                                           "aggiornala con il gestore di pacchetti.");
                 }},
          nullptr)
{ }

// To be asked before constructing: hold treats a state it does not recognise as "launching".
bool UpdatePreview::knows(const QString &state)
{
    return QStringList {"confirm", "refused", "downloading", "unknown-size", "extracting", "launching", "failed"}
        .contains(state);
}

void UpdatePreview::start(QObject *window)
{
    m_offer = m_flow.confirmAndInstallUpdate(kOffer, window);
    // Posted to the event loop, so the answer comes after the question has been put.
    if (m_state != QStringLiteral("confirm") && m_state != QStringLiteral("refused"))
        QTimer::singleShot(0, this, [this] { m_flow.answerConfirmation(true); });
}

// Static with self as a parameter, so the coroutine frame keeps the pointer itself and does not
// depend on the lambda that called it.
QCoro::Task<QString> UpdatePreview::hold(UpdatePreview *self, UpdateProgressCallback report)
{
    const QString state = self->m_state;
    if (state == QStringLiteral("failed"))
        throw UpdateFailure(QStringLiteral("Download fallito: HTTP 404, uri = ") + kOffer.url);
    // The numbers agree: 22020096 of 52428800 bytes is 21 of 50 MiB, or 0.42.
    if (state == QStringLiteral("downloading"))
        report({UpdateStage::Downloading, 0.42, std::nullopt, 22020096, 52428800});
    else if (state == QStringLiteral("unknown-size"))
        report({UpdateStage::Downloading, std::nullopt, std::nullopt, 22020096});
    else if (state == QStringLiteral("extracting"))
        report({UpdateStage::Extracting, std::nullopt, std::nullopt});
    else
        report({UpdateStage::Launching, std::nullopt, std::nullopt});
    // Suspends the task so that the reported stage stays on screen while the picture is taken.
    co_await nextEmission(self, &UpdatePreview::never);
    co_return QString();
}

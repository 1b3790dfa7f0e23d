#pragma once

#include "app/shell/app_services.h"
#include "app/update/update_choices.h"
#include "app/update/update_progress_controller.h"
#include "core/update/platform_update_info.h"
#include "core/update/update_progress.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>
#include <memory>
#include <optional>

// What the flow runs: the manifest check, the installation, and the process's end.
struct UpdateFlowParts
{
    std::function<QCoro::Task<std::optional<PlatformUpdateInfo>>()> check;
    std::function<QCoro::Task<QString>(PlatformUpdateInfo, UpdateProgressCallback, std::function<void()>)> install;
    std::function<QString()> runningVersion;
    std::function<QString()> logPath;
    std::function<void()> endProcess;
    // Why an entry cannot be installed here, checked before it is offered (none: it can
    // be tried); and the removal of what earlier attempts left behind, at start-up. Either
    // may be left empty.
    std::function<std::optional<QString>(const PlatformUpdateInfo &)> refusal {};
    std::function<void()> cleanUp {};
    // The user's choices on this device; none: the start-up check runs and skips nothing.
    std::shared_ptr<UpdateChoices> choices {};

    // The real ones: the build's manifest, this platform's installer, QCoreApplication.
    static UpdateFlowParts forThisProcess();
};

// Offering and installing a newer release: the one check at start-up, the confirmation
// dialog and the progress dialog, which live at the window's root so they open over
// whatever screen shows. The settings row checks through it too (UpdateRowController).
class UpdateFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool confirmationOpen READ confirmationOpen NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationText READ confirmationText NOTIFY confirmationChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY confirmationChanged)
    // False when the offered release cannot be installed from here: the dialog only says why.
    Q_PROPERTY(bool installable READ installable NOTIFY confirmationChanged)
    Q_PROPERTY(bool progressOpen READ progressOpen NOTIFY progressChanged)
    Q_PROPERTY(UpdateProgressController *progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString logPath READ logPath NOTIFY progressChanged)
    // The settings' switch "Cerca aggiornamenti all'avvio".
    Q_PROPERTY(bool checkAtStart READ checkAtStart WRITE setCheckAtStart NOTIFY checkAtStartChanged)

public:
    // A flow that never finds a release: for screens drawn without start-up.
    explicit UpdateFlow(QObject *parent);
    UpdateFlow(UpdateFlowParts parts, QObject *parent);
    ~UpdateFlow() override;

    static UpdateFlow *create(QQmlEngine *, QJSEngine *) { return AppServices::forQml(&AppServices::updates); }

    bool confirmationOpen() const { return m_offered.has_value(); }
    QString confirmationText() const;
    QString notes() const { return m_offered ? m_offered->notes : QString(); }
    bool installable() const { return !m_refusal.has_value(); }
    bool progressOpen() const { return m_progressOpen; }
    UpdateProgressController *progress() const { return m_progress.get(); }
    const QString &logPath() const { return m_logPath; }
    QString runningVersion() const;
    bool checkAtStart() const;
    void setCheckAtStart(bool on);

    // Once per process, after the window has loaded, unless the user turned the start-up
    // check off; an offer found opens its dialog over `screen` while that is still there,
    // unless it could not be installed here (a package manager's installation is not
    // nagged at every start) or it is the version the user skipped. Later calls do nothing.
    QCoro::Task<void> checkOnStartup(QPointer<QObject> screen);
    // None also on any failure.
    QCoro::Task<std::optional<PlatformUpdateInfo>> check();
    // Asks the user about `entry` and installs on consent, unless `asker` has gone by the
    // time the answer comes; an entry that cannot be installed here is shown with the
    // reason and nothing to consent to. Returns when declined or failed; after a successful
    // installation the process ends instead. While one offer is being answered or
    // installed, another is not shown.
    QCoro::Task<void> confirmAndInstallUpdate(PlatformUpdateInfo entry, QPointer<QObject> asker);

    // The confirmation's buttons; closing it any other way is a no.
    Q_INVOKABLE void answerConfirmation(bool install);
    // "Salta questa versione": a no, and the start-up check does not offer this version
    // again (a newer one, and a check asked for in the settings, still are).
    Q_INVOKABLE void skipOfferedVersion();
    // "Chiudi", Escape: only once the installation has failed.
    Q_INVOKABLE void closeProgress();

signals:
    void confirmationChanged();
    void confirmationAnswered(bool install);
    void progressChanged();
    void checkAtStartChanged();

private:
    UpdateFlowParts m_parts;
    bool m_checkedOnStartup = false;
    bool m_busy = false;
    std::optional<PlatformUpdateInfo> m_offered;
    std::optional<QString> m_refusal; // of the offered entry
    bool m_answeredInstall = false;
    std::unique_ptr<UpdateProgressController> m_progress;
    bool m_progressOpen = false;
    QString m_logPath;
};

// A failure's text for the dialog, without the name of its kind in front.
QString updateFailureText(const std::exception &failure);

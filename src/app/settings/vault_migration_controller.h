#pragma once

#include "app/shell/app_services.h"
#include "backend/supabase/vault_migration.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

// The dialog that rewrites rows in older cipher forms: it counts them when it opens, says
// what will happen, runs the rewrite with a progress bar and reports. It cannot be closed
// while the rewrite runs, so a run is never abandoned half-way.
class VaultMigrationController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool opened READ opened NOTIFY changed)
    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    // The main line and the dimmer line under it for the stage shown.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    // After a run with failures: the note in orange and one "Record #{id}: {error}" each.
    Q_PROPERTY(QString failureNote READ failureNote NOTIFY changed)
    Q_PROPERTY(QStringList failureLines READ failureLines NOTIFY changed)

public:
    enum Stage {
        Counting,
        NothingToDo,
        Pending, // rows to rewrite: "Annulla" and "Aggiorna"
        Running,
        Finished, // the report
        Failed, // counting or the whole run failed
    };
    Q_ENUM(Stage)

    explicit VaultMigrationController(QObject *parent = nullptr);
    VaultMigrationController(const AppServices &services, QObject *parent = nullptr);

    bool opened() const { return m_opened; }
    Stage stage() const { return m_stage; }
    int pendingCount() const { return m_pendingCount; }
    int done() const { return m_done; }
    int total() const { return m_total; }
    QString message() const;
    QString detail() const;
    QString failureNote() const;
    QStringList failureLines() const;
    const std::optional<MigrationReport> &report() const { return m_report; }

    // Opens the dialog for the unlocked vault and starts counting; with the vault locked
    // only says so.
    Q_INVOKABLE void open();
    // "Aggiorna": rewrites the pending rows. Ignored unless rows are pending.
    Q_INVOKABLE void runMigration();
    // "Chiudi" / "Annulla" / Escape. Refused while the rewrite runs.
    Q_INVOKABLE void close();

    // Completes when the count or run going on now (if any) has ended (tests).
    QCoro::Task<void> settled();

signals:
    void changed();
    void settledNow();

private:
    QCoro::Task<void> count();
    QCoro::Task<void> run();
    void setStage(Stage stage);

    AppServices m_services;
    bool m_opened = false;
    bool m_busy = false;
    // Which opening a count belongs to: a result for a dialog closed since is dropped.
    quint64 m_openings = 0;
    Stage m_stage = Counting;
    int m_pendingCount = 0;
    int m_done = 0;
    int m_total = 0;
    QString m_error;
    std::optional<MigrationReport> m_report;
};

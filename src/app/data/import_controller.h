#pragma once

#include "app/shell/app_services.h"
#include "backend/supabase/vault_import.h"
#include "core/io/csv_import.h"
#include "core/io/import_format.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

#include <optional>

// The import dialog: a file chosen by the user is read whole (a backup after its password),
// as the format its header shows or the one the user picks, with the user's columns for a
// CSV of unknown layout; a preview says what will be added and what is already in the
// vault; the run stores the entries batch by batch with a progress bar and a cancel button,
// and a report says how many were stored. The file is read here and never sent anywhere:
// only the encrypted entries reach the server.
class ImportController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool opened READ opened NOTIFY changed)
    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    Q_PROPERTY(QStringList formatLabels READ formatLabels CONSTANT)
    Q_PROPERTY(int formatIndex READ formatIndex NOTIFY changed)
    Q_PROPERTY(bool generic READ generic NOTIFY changed)
    // The columns a generic mapping can choose: "(nessuna)" first, then the file's header.
    Q_PROPERTY(QStringList columnChoices READ columnChoices NOTIFY changed)
    // The chosen column of each Field, as an index into columnChoices.
    Q_PROPERTY(QList<int> mapping READ mapping NOTIFY changed)
    // Why the file cannot be imported as it is read now; empty when it can.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString backupPasswordError READ backupPasswordError NOTIFY changed)
    Q_PROPERTY(int toAddCount READ toAddCount NOTIFY changed)
    Q_PROPERTY(int duplicateCount READ duplicateCount NOTIFY changed)
    Q_PROPERTY(QString previewSummary READ previewSummary NOTIFY changed)
    // Names the file's columns whose values will not be kept; empty when every one is.
    Q_PROPERTY(QString droppedColumnsWarning READ droppedColumnsWarning NOTIFY changed)
    // The file is a Velandra backup: no format to choose.
    Q_PROPERTY(bool backup READ backup NOTIFY changed)
    // The first entries as they will be stored: provider, username, category, notes and
    // whether a password is there (never the password itself).
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY changed)
    Q_PROPERTY(int stored READ stored NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY changed)
    Q_PROPERTY(QString resultTitle READ resultTitle NOTIFY changed)
    Q_PROPERTY(QString resultDetail READ resultDetail NOTIFY changed)
    Q_PROPERTY(bool resultComplete READ resultComplete NOTIFY changed)

public:
    enum Stage {
        Reading, // reading the file or the vault, or opening the backup
        BackupPassword, // a backup file: its password is asked
        Preview, // the format, the mapping and what will be stored
        Running,
        Finished, // the report, also of a run cancelled or stopped part-way
    };
    Q_ENUM(Stage)

    enum Field { Provider, Username, Password, Notes, Category };
    Q_ENUM(Field)

    static constexpr int previewRowCount = 5;

    explicit ImportController(QObject *parent = nullptr);
    ImportController(const AppServices &services, QObject *parent = nullptr);

    bool opened() const { return m_opened; }
    Stage stage() const { return m_stage; }
    QString fileName() const { return m_fileName; }
    QStringList formatLabels() const;
    int formatIndex() const;
    bool generic() const { return m_format == ImportFormat::Generic; }
    QStringList columnChoices() const;
    QList<int> mapping() const;
    QString error() const { return m_error; }
    QString backupPasswordError() const { return m_backupPasswordError; }
    int toAddCount() const { return int(m_plan.toAdd.size()); }
    int duplicateCount() const { return int(m_plan.duplicates); }
    QString previewSummary() const;
    QString droppedColumnsWarning() const;
    bool backup() const { return m_backup; }
    QVariantList previewRows() const;
    int stored() const { return m_stored; }
    int total() const { return m_total; }
    bool cancelling() const { return m_cancelRequested; }
    QString resultTitle() const;
    QString resultDetail() const;
    bool resultComplete() const;

    // Opens the dialog for the file the user chose, read as `formatName` (a name of
    // import_format, as the command line takes it) or as its header shows when empty.
    Q_INVOKABLE void openFile(const QUrl &file, const QString &formatName = QString());
    // The format picker: an index into formatLabels.
    Q_INVOKABLE void chooseFormat(int index);
    // The generic mapping: `choice` is an index into columnChoices (0 for none).
    Q_INVOKABLE void chooseColumn(int field, int choice);
    Q_INVOKABLE void openBackup(const QString &password);
    // "Importa": stores what the preview shows.
    Q_INVOKABLE void startImport();
    // "Annulla": while the run goes on, stops it after the batch being stored; otherwise
    // closes the dialog.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void close();

    // Completes when the read, preview or run going on now (if any) has ended (tests).
    QCoro::Task<void> settled();

signals:
    void changed();
    void settledNow();

private:
    QCoro::Task<void> readAndPlan(quint64 reading);
    QCoro::Task<void> planEntries(QList<Passwords> entries, quint64 reading);
    QCoro::Task<void> readBackup(QString password, quint64 reading);
    QCoro::Task<void> run();
    bool vaultOpen() const;
    void setStage(Stage stage);
    void finishWork();

    AppServices m_services;
    bool m_opened = false;
    int m_busy = 0;
    // Which reading a result belongs to: one for a file or format left since is dropped.
    quint64 m_readings = 0;
    Stage m_stage = Reading;
    QString m_fileName;
    QByteArray m_bytes;
    bool m_backup = false;
    // The user's choice (or the command line's); none: the format the header shows.
    std::optional<ImportFormat> m_chosenFormat;
    ImportFormat m_format = ImportFormat::Generic;
    GenericColumns m_columns;
    QStringList m_header;
    QStringList m_droppedColumns;
    QString m_error;
    QString m_backupPasswordError;
    ImportPlan m_plan;
    int m_stored = 0;
    int m_total = 0;
    bool m_cancelRequested = false;
    std::optional<ImportReport> m_report;
};

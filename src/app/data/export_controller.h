#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// The export dialogs. The encrypted backup asks for its own password twice; the plain CSV
// first warns that anyone who gets the file reads every password, and goes on only once
// the user has typed the confirmation word. Either file is written on this computer only,
// readable by its owner alone; nothing of it goes over the network.
class ExportController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY changed)
    Q_PROPERTY(bool csvConfirmed READ csvConfirmed NOTIFY changed)
    // What stopped the last write, shown in the dialog.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString confirmationWord READ confirmationWord CONSTANT)
    Q_PROPERTY(int minPasswordLength READ minPasswordLength CONSTANT)
    // The file a command-line export named: the dialog writes there instead of asking.
    Q_PROPERTY(QUrl targetFile READ targetFile NOTIFY changed)
    Q_PROPERTY(QString targetPath READ targetPath NOTIFY changed)

public:
    enum Kind {
        None, // no export dialog open
        Backup,
        Csv,
    };
    Q_ENUM(Kind)

    static constexpr int minBackupPasswordLength = 8;

    explicit ExportController(QObject *parent = nullptr);
    ExportController(const AppServices &services, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool busy() const { return m_busy; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }
    bool csvConfirmed() const { return m_csvConfirmed; }
    QString error() const { return m_error; }
    QUrl targetFile() const { return m_targetFile; }
    QString targetPath() const { return m_targetFile.toLocalFile(); }
    static QString confirmationWord() { return QStringLiteral("ESPORTA"); }
    static int minPasswordLength() { return minBackupPasswordLength; }

    // The fewer iterations a test derives the backup's keys with; the vault's otherwise.
    void setBackupIterations(int iterations) { m_backupIterations = iterations; }

    // `target`: the file a command-line export named; empty: the dialog asks where to save.
    Q_INVOKABLE void openBackupExport(const QUrl &target = QUrl());
    Q_INVOKABLE void openCsvExport(const QUrl &target = QUrl());
    // Checks the two typed passwords and says what is wrong under the fields; true when
    // the dialog may go on to ask where to save.
    Q_INVOKABLE bool checkBackupPasswords(const QString &password, const QString &confirmation);
    Q_INVOKABLE void writeBackup(const QUrl &file, const QString &password, const QString &confirmation);
    // The word typed under the CSV warning; the export goes on only when it is the
    // confirmation word.
    Q_INVOKABLE void setTypedWord(const QString &word);
    Q_INVOKABLE void writeCsv(const QUrl &file);
    Q_INVOKABLE void close();

    // Completes when the write going on now (if any) has ended (tests).
    QCoro::Task<void> settled();

signals:
    void changed();
    void settledNow();

private:
    bool open(Kind kind, const QUrl &target);
    QCoro::Task<void> write(QString path, std::optional<QString> backupPassword);

    AppServices m_services;
    Kind m_kind = None;
    bool m_busy = false;
    bool m_csvConfirmed = false;
    int m_backupIterations = 600000;
    QUrl m_targetFile;
    QString m_passwordError;
    QString m_confirmationError;
    QString m_error;
};

#pragma once

#include "app/auth/password_requirements.h"
#include "app/shell/app_services.h"
#include "backend/supabase/master_password_change.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// "Cambia master password": the current master password, the new one twice, then the
// re-encryption of the whole vault under keys from the new one with its progress, and
// the outcome. It cannot be closed while the change runs; the change itself is safe to
// interrupt (the app ending, the network going), see key_change_steps.h.
class ChangeMasterPasswordController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool opened READ opened NOTIFY changed)
    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY textsChanged)
    Q_PROPERTY(QString next READ next WRITE setNext NOTIFY textsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY textsChanged)
    Q_PROPERTY(QString currentError READ currentError NOTIFY textsChanged)
    Q_PROPERTY(QString nextError READ nextError NOTIFY textsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY textsChanged)
    Q_PROPERTY(PasswordRequirements *requirements READ requirements CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)

public:
    enum Stage { Form, Running, Finished, Failed };
    Q_ENUM(Stage)

    explicit ChangeMasterPasswordController(QObject *parent = nullptr);
    ChangeMasterPasswordController(const AppServices &services, QObject *parent = nullptr);
    ~ChangeMasterPasswordController() override;

    bool opened() const { return m_opened; }
    Stage stage() const { return m_stage; }
    const QString &current() const { return m_current; }
    void setCurrent(const QString &text);
    const QString &next() const { return m_next; }
    void setNext(const QString &text);
    const QString &confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &text);
    const QString &currentError() const { return m_currentError; }
    const QString &nextError() const { return m_nextError; }
    const QString &confirmationError() const { return m_confirmationError; }
    PasswordRequirements *requirements() { return &m_requirements; }
    const QString &message() const { return m_message; }
    const QString &detail() const { return m_detail; }
    int done() const { return m_done; }
    int total() const { return m_total; }

    // Opens the form afresh; "Sblocca il vault prima…" when the vault is locked.
    Q_INVOKABLE void open();
    // "Cambia": checks the three fields and starts the change. Ignored while running.
    Q_INVOKABLE void submit();
    // "Annulla" / "Chiudi" / Escape. Refused while the change runs.
    Q_INVOKABLE void close();

    // Completes when the change going on now (if any) has ended (tests).
    QCoro::Task<void> settled();
    // Tests stop the change at a named point, as a crash would (MasterPasswordChange).
    void setCheckpoint(MasterPasswordChange::Checkpoint checkpoint) { m_checkpoint = std::move(checkpoint); }
    // Where the new password is looked up in the breach corpus: the configured range
    // address, or a test's own server.
    void setBreachRangeBase(QString base) { m_breachRangeBase = std::move(base); }

signals:
    void changed();
    void textsChanged();
    void runEnded();

private:
    QCoro::Task<void> run();
    bool fieldsAccepted();
    void clearTexts();

    AppServices m_services;
    bool m_opened = false;
    Stage m_stage = Form;
    QString m_current;
    QString m_next;
    QString m_confirmation;
    QString m_currentError;
    QString m_nextError;
    QString m_confirmationError;
    PasswordRequirements m_requirements;
    QString m_message;
    QString m_detail;
    int m_done = 0;
    int m_total = 0;
    MasterPasswordChange::Checkpoint m_checkpoint;
    QString m_breachRangeBase;
};

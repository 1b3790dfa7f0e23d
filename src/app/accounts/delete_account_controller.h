#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

// The account deletion dialog: enabled by typing the confirmation word, it asks the
// backend to delete the account with all its entries, then forgets everything this device
// kept for it (the stored master-password copy, keys, salt and its saved-accounts entry)
// and ends on a fresh session gate. A failure keeps the dialog open with the reason and
// the user signed in.
class DeleteAccountController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool opened READ opened NOTIFY changed)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    static inline const QString confirmationWord = QStringLiteral("ELIMINA");

    explicit DeleteAccountController(QObject *parent = nullptr);
    DeleteAccountController(const AppServices &services, QObject *parent = nullptr);

    bool opened() const { return m_opened; }
    const QString &confirmation() const { return m_confirmation; }
    // Typing clears the error shown.
    void setConfirmation(const QString &text);
    // The word typed, in any case, with blanks around it allowed.
    bool canDelete() const;
    bool busy() const { return m_busy; }
    const QString &errorText() const { return m_errorText; }

    Q_INVOKABLE void open();
    // Refused while the deletion runs.
    Q_INVOKABLE void close();
    // "Elimina account" (and Enter in the field): only when canDelete and not busy.
    Q_INVOKABLE void deleteAccount();

    // Completes when the deletion running now (if any) has ended (tests).
    QCoro::Task<void> settled();

signals:
    void changed();
    void settledNow();

private:
    QCoro::Task<void> run();

    AppServices m_services;
    bool m_opened = false;
    QString m_confirmation;
    bool m_busy = false;
    QString m_errorText;
};

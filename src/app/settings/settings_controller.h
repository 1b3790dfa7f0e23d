#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

#include <functional>

// The settings screen: the account's e-mail and display name with the rename dialog, and
// the switches and links whose values live in the shared state objects (the page binds to
// those directly). Every action keeps the screen's busy flags and shows its outcome as a
// notice or as the rename dialog's error.
class SettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
    Q_PROPERTY(QString username READ username NOTIFY accountChanged)
    // The platform has a biometric service to offer (not Linux): else the row is left out.
    Q_PROPERTY(bool biometricOffered READ biometricOffered CONSTANT)
    Q_PROPERTY(bool savingBiometric READ savingBiometric NOTIFY busyChanged)
    Q_PROPERTY(bool savingAutostart READ savingAutostart NOTIFY busyChanged)
    // The rename dialog.
    Q_PROPERTY(bool renameOpened READ renameOpened NOTIFY renameChanged)
    Q_PROPERTY(bool renameSaving READ renameSaving NOTIFY renameChanged)
    Q_PROPERTY(QString renameFieldError READ renameFieldError NOTIFY renameChanged)
    Q_PROPERTY(QString renameError READ renameError NOTIFY renameChanged)

public:
    enum SupportLink { PayPal, KoFi, BuyMeACoffee };
    Q_ENUM(SupportLink)

    // Opens an address in the external browser; false when the platform could not.
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit SettingsController(QObject *parent = nullptr);
    SettingsController(const AppServices &services, UrlOpener openUrl, QObject *parent = nullptr);

    QString email() const;
    QString username() const;
    bool biometricOffered() const;
    bool savingBiometric() const { return m_savingBiometric; }
    bool savingAutostart() const { return m_savingAutostart; }
    bool renameOpened() const { return m_renameOpened; }
    bool renameSaving() const { return m_renameSaving; }
    const QString &renameFieldError() const { return m_renameFieldError; }
    const QString &renameError() const { return m_renameError; }

    Q_INVOKABLE void openRename();
    // "Annulla", Escape: refused while saving.
    Q_INVOKABLE void closeRename();
    // "Conferma" and Enter: an empty name is refused under the field.
    Q_INVOKABLE void confirmRename(const QString &name);

    Q_INVOKABLE void setBiometricEnabled(bool on);
    Q_INVOKABLE void setAutostartEnabled(bool on);
    Q_INVOKABLE void setLockWhileInTrayEnabled(bool on);
    Q_INVOKABLE void setRealIconsEnabled(bool on);
    // The idle lock's limit and the clipboard's clear delay, one of TimeoutPreferences' choices.
    Q_INVOKABLE void setIdleLockSeconds(int seconds);
    Q_INVOKABLE void setClipboardClearSeconds(int seconds);

    // "Controllo sicurezza": the rail's destination on wide windows, a page on top otherwise.
    Q_INVOKABLE void openSecurityHealth(bool wide);
    Q_INVOKABLE void openThemeChoice();
    Q_INVOKABLE void openSupportLink(SupportLink link);

    // Completes when every action started so far has ended (tests).
    QCoro::Task<void> settled();

signals:
    void accountChanged();
    void busyChanged();
    void renameChanged();
    void idle();

private:
    QCoro::Task<void> runRename(QString name);
    QCoro::Task<void> runBiometric(bool on);
    QCoro::Task<void> runAutostart(bool on);
    QCoro::Task<void> runStoredPreference(QCoro::Task<void> change);
    void begin();
    void end();

    AppServices m_services;
    UrlOpener m_openUrl;
    int m_running = 0;
    bool m_savingBiometric = false;
    bool m_savingAutostart = false;
    bool m_renameOpened = false;
    bool m_renameSaving = false;
    QString m_renameFieldError;
    QString m_renameError;
};

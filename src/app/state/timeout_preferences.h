#pragma once

#include "app/shell/app_services.h"
#include "platform/secure_storage_service.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// How long the vault stays open without input and how long a copied secret stays on the
// clipboard: device preferences in the secure store (IDLE_LOCK_SECONDS,
// CLIPBOARD_CLEAR_SECONDS), each one of a few fixed choices. An absent, unreadable or
// unknown stored value reads as the default (300 s, 30 s). Loaded once at creation; every
// change notifies `changed` after the write.
class TimeoutPreferences : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int idleLockSeconds READ idleLockSeconds NOTIFY changed)
    Q_PROPERTY(int clipboardClearSeconds READ clipboardClearSeconds NOTIFY changed)
    // The choices as {value: seconds, label}, for the settings' drop-downs.
    Q_PROPERTY(QVariantList idleLockOptions READ idleLockOptions CONSTANT)
    Q_PROPERTY(QVariantList clipboardClearOptions READ clipboardClearOptions CONSTANT)

public:
    static constexpr int defaultIdleLockSeconds = 300;
    static constexpr int defaultClipboardClearSeconds = 30;
    static inline const QString idleLockKey = QStringLiteral("IDLE_LOCK_SECONDS");
    static inline const QString clipboardClearKey = QStringLiteral("CLIPBOARD_CLEAR_SECONDS");

    // Starts loading at once.
    explicit TimeoutPreferences(std::unique_ptr<SecureStorageService> storage, QObject *parent = nullptr);

    static TimeoutPreferences *create(QQmlEngine *, QJSEngine *) { return AppServices::forQml(&AppServices::timeouts); }

    int idleLockSeconds() const { return m_idleLockSeconds; }
    int clipboardClearSeconds() const { return m_clipboardClearSeconds; }
    std::chrono::seconds idleLock() const { return std::chrono::seconds(m_idleLockSeconds); }
    std::chrono::seconds clipboardClear() const { return std::chrono::seconds(m_clipboardClearSeconds); }
    static QVariantList idleLockOptions();
    static QVariantList clipboardClearOptions();
    bool isLoaded() const { return m_loaded; }

    // A value that is not one of the choices is ignored and nothing is written. A
    // failing write passes to the caller before anyone is notified; the value stays set.
    QCoro::Task<void> setIdleLockSeconds(int seconds);
    QCoro::Task<void> setClipboardClearSeconds(int seconds);
    static bool isIdleLockChoice(int seconds);
    static bool isClipboardClearChoice(int seconds);

signals:
    void changed();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> store(QString key, int &value, bool &set, int seconds);

    std::unique_ptr<SecureStorageService> m_storage;
    int m_idleLockSeconds = defaultIdleLockSeconds;
    int m_clipboardClearSeconds = defaultClipboardClearSeconds;
    bool m_idleSet = false; // by a setter before the load ended
    bool m_clipboardSet = false;
    bool m_loaded = false;
};

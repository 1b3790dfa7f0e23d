#pragma once

#include "platform/secure_storage_service.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A device preference of one boolean, kept in the secure store under its key as "true"
// or "false". The holders built on it load it once at creation and notify `changed`.
class StoredPreference : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

signals:
    void changed();

protected:
    StoredPreference(std::unique_ptr<SecureStorageService> storage, QString key, QObject *parent);

    bool value() const { return m_value; }
    // Reads the stored value: only "true" is true; a failed read is logged under
    // `logPrefix` and reads as false. A value set in the meantime is kept. Does not notify.
    QCoro::Task<void> loadValue(const char *logPrefix);
    // Sets the value and writes it, then notifies; a failing write passes to the caller
    // before anyone is notified.
    QCoro::Task<void> storeValue(bool value);

private:
    std::unique_ptr<SecureStorageService> m_storage;
    QString m_key;
    bool m_value = false;
    bool m_set = false; // by storeValue
};

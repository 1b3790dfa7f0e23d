#pragma once

#include "backend/client/session_storage.h"
#include "platform/secure_storage_service.h"

#include <memory>

// Keeps the backend client's persisted session (it holds a long-lived refresh token) in
// the device's secure store rather than in a plain preferences file. The application and
// velandra-cli both keep it here, so the command line finds the session the app signed in.
class SecureSessionStorage final : public SessionStorage
{
public:
    SecureSessionStorage();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    std::unique_ptr<SecureStorageService> m_storage;
};

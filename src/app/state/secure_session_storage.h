#pragma once

#include "app/state/master_password_storage.h"
#include "backend/client/session_storage.h"

class AuthClient;

// The id of the user of the client's current session, asked afresh at every call: what
// MasterPasswordStorage keys the master password by.
CurrentUserId currentUserIdOf(AuthClient &auth);

// Keeps the backend client's persisted session (it holds a long-lived refresh token) in
// the device's secure store rather than in a plain preferences file.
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

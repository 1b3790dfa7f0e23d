#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// Where the client keeps the signed-in session between runs. The session holds a
// long-lived refresh token, so the application backs this with the OS secure store.
class SessionStorage
{
public:
    virtual ~SessionStorage() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing an absent key is not an error.
    virtual QCoro::Task<> remove(QString key) = 0;
};

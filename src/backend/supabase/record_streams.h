#pragma once

#include "backend/client/kept_rows.h"
#include "core/vault/passwords.h"
#include "core/vault/users.h"

#include <QObject>

#include <memory>
#include <optional>

// The user's vault rows as a live list: the whole list after every change. A row that
// cannot be converted (a column of the wrong type) becomes an error event instead of
// a list; the stream goes on.
class PasswordsStream : public QObject
{
    Q_OBJECT

public:
    explicit PasswordsStream(std::unique_ptr<LiveRows> rows, QObject *parent = nullptr);
    ~PasswordsStream() override;

signals:
    void passwordsChanged(const QList<Passwords> &passwords);
    void error(const QString &text);

private:
    KeptRows<Passwords> m_kept {&Passwords::fromJson};
    std::unique_ptr<LiveRows> m_rows;
};

// The user's preferences row as a live value: none while the user has no row.
class UserStream : public QObject
{
    Q_OBJECT

public:
    explicit UserStream(std::unique_ptr<LiveRows> rows, QObject *parent = nullptr);
    ~UserStream() override;

signals:
    void userChanged(const std::optional<Users> &user);
    void error(const QString &text);

private:
    KeptRows<Users> m_kept {&Users::fromJson};
    std::unique_ptr<LiveRows> m_rows;
};

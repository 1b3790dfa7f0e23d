#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failed step of an update installation. Its message is the Italian text the progress
// dialog shows as it is.
class UpdateFailure : public std::exception
{
public:
    explicit UpdateFailure(QString message)
        : m_message(std::move(message))
        , m_what(m_message.toUtf8())
    { }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

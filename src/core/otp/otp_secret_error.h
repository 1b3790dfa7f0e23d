#pragma once

#include <QString>

#include <stdexcept>

// A one-time-code secret that cannot be used. Its Italian message names the fault and is
// shown to the user as it is; the text that was refused is never part of it.
class OtpSecretError : public std::runtime_error
{
public:
    explicit OtpSecretError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }

    QString message() const { return QString::fromUtf8(what()); }
};

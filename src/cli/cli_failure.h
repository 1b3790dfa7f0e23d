#pragma once

#include <QString>

#include <exception>

// The exit codes of velandra-cli, documented in docs/cli.md: scripts tell these apart.
enum class ExitCode {
    Ok = 0,
    Failure = 1, // with an Italian message on standard error
    Usage = 2, // a malformed command line, or an ENTRY that matches several entries
    Locked = 3, // nobody signed in, the vault locked, or the master password wrong
    Unreachable = 4, // the backend could not be reached
};

// Ends a command with its exit code and the message for standard error.
class CliFailure : public std::exception
{
public:
    CliFailure(ExitCode code, QString message)
        : m_code(code)
        , m_message(std::move(message))
        , m_what(m_message.toUtf8())
    { }

    ExitCode code() const { return m_code; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    ExitCode m_code;
    QString m_message;
    QByteArray m_what;
};

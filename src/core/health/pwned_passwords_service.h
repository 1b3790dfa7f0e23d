#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// Where breach counts come from. The implementation asks the Pwned Passwords range API
// by k-anonymity; tests and other sources can stand in.
class PwnedPasswordsService
{
public:
    virtual ~PwnedPasswordsService() = default;

    // How often `password` occurs in the corpus (0 when it is not listed), or none when
    // the answer could not be obtained. Never throws: every failure is none. Taken by
    // value: the text must outlive the suspended lookup.
    virtual QCoro::Task<std::optional<qint64>> breachCountFor(QString password) = 0;
};

#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

// The operating system refused to change the start-with-the-session entry. The text
// carries the system's own error (and code, on Windows).
class AutostartError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Whether the running executable starts with the user's session, given --autostart.
class AutostartService
{
public:
    virtual ~AutostartService() = default;
    // Writes the entry for the executable running now, or removes it (an absent entry is
    // not an error). Raises AutostartError.
    virtual void setAutostart(bool enabled) = 0;
};

// The platform's entry: the Run key value on Windows, an XDG autostart file elsewhere.
std::unique_ptr<AutostartService> createAutostartService();

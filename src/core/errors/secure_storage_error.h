#pragma once

#include <stdexcept>

// A failure of the device's secure store (the keyring). Its text, in Italian, says what
// failed and why, never a stored value. It lives in the core so that a screen can tell it
// from a network failure whichever layer it passed through.
class SecureStorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

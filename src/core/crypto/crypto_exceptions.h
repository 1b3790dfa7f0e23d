#pragma once

#include <stdexcept>

// The two ways decrypting a field fails. Screens tell them apart: a wrong master
// password (or tampered data) against a text that is not a field text at all. Their
// messages are fixed and never carry anything of the field or the key.

class WrongMasterPasswordException : public std::runtime_error
{
public:
    WrongMasterPasswordException()
        : std::runtime_error("Master password errata o dato manomesso.")
    { }
};

class InvalidCiphertextException : public std::runtime_error
{
public:
    InvalidCiphertextException()
        : std::runtime_error("Formato del messaggio cifrato non valido.")
    { }
};

// The MAC matched but the plain bytes are not UTF-8: only another writer can produce
// that, so it is neither a wrong password nor a malformed field text.
class PlainTextEncodingException : public std::runtime_error
{
public:
    PlainTextEncodingException()
        : std::runtime_error("Il testo decifrato non è UTF-8 valido.")
    { }
};

#pragma once

#include <string>

struct MailMessage
{
    std::string to;
    std::string subject;
    std::string body; // plain text, UTF-8
};

// Delivers account mail (confirmation and recovery codes). Implementations throw
// std::runtime_error when a message cannot be handed on; the text never holds the body.
class Mailer
{
public:
    virtual ~Mailer() = default;
    virtual void send(const MailMessage &message) = 0;
};

// The whole RFC 5322 message, CRLF line ends, UTF-8 body.
std::string formatMail(
    const MailMessage &message, const std::string &from, const std::string &messageId, const std::string &date);

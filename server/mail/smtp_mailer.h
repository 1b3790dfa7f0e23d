#pragma once

#include "mail/mailer.h"

// Sends through an SMTP server with libcurl (smtp:// with STARTTLS when offered and
// required for credentials, or smtps://).
class SmtpMailer final : public Mailer
{
public:
    SmtpMailer(std::string url, std::string user, std::string password, std::string from);
    void send(const MailMessage &message) override;

private:
    std::string m_url;
    std::string m_user;
    std::string m_password;
    std::string m_from;
};

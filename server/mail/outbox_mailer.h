#pragma once

#include "mail/mailer.h"

#include <filesystem>

// Writes each message as an .eml file into a folder (the default: no mail server needed;
// the operator forwards or reads them). Files are readable only by the owner because
// they hold one-time codes.
class OutboxMailer final : public Mailer
{
public:
    OutboxMailer(std::filesystem::path folder, std::string from);
    void send(const MailMessage &message) override;

private:
    std::filesystem::path m_folder;
    std::string m_from;
};

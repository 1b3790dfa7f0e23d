/*
 * Picks how mail leaves the server by smtpUrl alone; an empty smtpUser or smtpPassword does not
 * bring back the outbox.
 */
#include "configured_mailer.h"

#include "mail/outbox_mailer.h"
#include "mail/smtp_mailer.h"

#include <filesystem>

std::unique_ptr<Mailer> openConfiguredMailer(const ServerConfig &config)
{
    if (config.smtpUrl.empty())
        return std::make_unique<OutboxMailer>(std::filesystem::path(config.dataDir) / "outbox", config.mailFrom);
    return std::make_unique<SmtpMailer>(config.smtpUrl, config.smtpUser, config.smtpPassword, config.mailFrom);
}

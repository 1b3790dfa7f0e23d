#pragma once

#include "config/server_config.h"
#include "mail/mailer.h"

#include <memory>

// The mailer the settings name: SMTP at --smtp-url, or the data folder's outbox.
std::unique_ptr<Mailer> openConfiguredMailer(const ServerConfig &config);

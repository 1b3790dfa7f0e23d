#pragma once

#include "../../backend/client/support/own_backend_server.h"

// A velandra-server of its own that keeps the one-mail-a-minute rule the shared fixture
// turns off, for the screens that meet a refused resend.
struct MailIntervalServer
{
    ServerProcess process {{"--email-interval-seconds", "60"}};

    BackendServer server() const { return backendServerOf(process); }
};

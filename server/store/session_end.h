#pragma once

#include <functional>
#include <string>
#include <vector>

// A sign-in session that no longer exists: signed out, ended by a password change or a
// refresh token used twice, or gone with its account.
struct EndedSession
{
    std::string id;
    std::string userId;
};

// Told of sessions as they end, on whichever thread ended them or heard of them from the
// database; with no storage connection held, so it may do its work at once.
using SessionEndListener = std::function<void(const std::vector<EndedSession> &)>;

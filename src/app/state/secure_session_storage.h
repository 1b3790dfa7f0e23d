#pragma once

#include "app/state/master_password_storage.h"
#include "platform/secure_session_storage.h"

class AuthClient;

// The id of the user of the client's current session, asked afresh at every call: what
// MasterPasswordStorage keys the master password by.
CurrentUserId currentUserIdOf(AuthClient &auth);

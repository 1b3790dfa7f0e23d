#pragma once

#include "core/otp/totp.h"
#include "core/vault/passwords.h"

// The entry's one-time-code parameters; throws CliFailure when it has no secret or one
// that cannot be read.
TotpParameters totpParametersOf(const Passwords &entry);
// Its code of this second.
QString currentTotpCode(const Passwords &entry);

#pragma once

#include <QString>

#include <optional>

// Known-answer checks of every primitive the vault relies on, through the same code paths
// the vault uses: AES-256-CBC and HMAC-SHA-256 through the field cipher, SHA-1 and
// SHA-512, and our PBKDF2. The application runs them once at start and refuses to run
// when one fails: a broken or misconfigured crypto library must not touch a vault.
// Returns the name of the first check that failed, or none.
std::optional<QString> cryptoSelfTestFailure();

#pragma once

#include <QString>

#include <optional>

struct UnlockedVault;

// velandra-cli's unlock agent (unlock --keep-unlocked SECONDS): a short-lived process of
// this user that holds one opened vault (master password, salt and derived keys) in locked
// memory and hands it to the user's next commands over a socket only its owner can reach,
// so they skip the key derivation. It ends after its time, after the app's 300 seconds
// without a request, when the session locks or the machine sleeps, or on `velandra-cli
// lock`, and its memory goes with it.
namespace unlock_agent {

// The longest an agent may be asked to live.
inline constexpr int kMaxSeconds = 24 * 3600;
// As the app's idle lock.
inline constexpr int kIdleSeconds = 300;

// Starts an agent for `vault` of user `userId`, living at most `seconds`, in place of one
// already running. Throws CliFailure when it cannot start.
void start(const UnlockedVault &vault, const QString &userId, int seconds);

// The vault the running agent holds for `userId`, its keys now in this process's cache;
// none when no agent runs, or it holds another user's.
std::optional<UnlockedVault> ask(const QString &userId);

// Whether the running agent holds `userId`'s vault.
bool holds(const QString &userId);

// Ends the running agent; false when none ran.
bool lock();

// The agent process itself (`velandra-cli __agent SECONDS`): reads its vault from standard
// input and serves it until its time is up. The exit code of the process.
int run(int seconds);

} // namespace unlock_agent

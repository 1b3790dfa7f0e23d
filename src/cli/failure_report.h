#pragma once

#include "cli/cli_failure.h"

#include <exception>

// What a command that ended in an exception tells the user, and its exit code: the
// backend out of reach (4), the session refused (3), the secure store out of reach, or
// any other failure (1), always in Italian and never with a raw library text.
CliFailure cliFailureOf(std::exception_ptr failure);

#pragma once

#include "core/update/update_handoff.h"

#include <memory>

// The platform's hand-off: PowerShell under Task Scheduler on Windows, a detached POSIX
// shell script elsewhere.
std::unique_ptr<UpdateHandoff> createUpdateHandoff();

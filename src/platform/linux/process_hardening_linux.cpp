#include "platform/process_hardening.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool hardenProcess()
{
    // A zero core limit stops the kernel writing memory to disk on a crash; a process
    // that is not dumpable also refuses ptrace from processes of the same user.
    const rlimit noCore {0, 0};
    const bool coreOff = setrlimit(RLIMIT_CORE, &noCore) == 0;
    const bool dumpableOff = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return coreOff && dumpableOff;
}

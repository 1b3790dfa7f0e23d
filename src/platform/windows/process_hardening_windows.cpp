// Qt-free so that it compile-checks with mingw-w64 on Linux.
#include "platform/process_hardening.h"

#include <windows.h>

bool hardenProcess()
{
    // No Windows Error Reporting dialog and no crash dump hand-off for this process.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    return true;
}

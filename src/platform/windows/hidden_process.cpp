#include "platform/windows/hidden_process.h"

#include <windows.h>

namespace hidden_process {

bool run(const std::vector<std::wstring> &programAndArguments, bool wait)
{
    if (programAndArguments.empty())
        return false;
    std::wstring line = commandLine(programAndArguments);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process {};
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    if (!CreateProcessW(
            nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return false;
    if (wait)
        WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace hidden_process

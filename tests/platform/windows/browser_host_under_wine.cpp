// velandra-browser-host.exe run for real under Wine, the way a browser starts it: this
// program plays the app (the named pipe the host looks for, made by this same user) and
// the browser (the host's standard input and output). Frames go through both ways
// unchanged, a frame longer than 1 MiB ends the host with a failure, and without the app's
// pipe the host ends at once. Takes the host's path as its only argument.
#include "browser_host/app_endpoint.h"
#include "wine_check.h"

#include <windows.h>
#include <cstdint>
#include <string>

using wine_check::check;

namespace {

std::string frame(const std::string &json)
{
    const auto length = static_cast<std::uint32_t>(json.size());
    return std::string(reinterpret_cast<const char *>(&length), 4) + json;
}

bool writeAll(HANDLE to, const std::string &bytes)
{
    DWORD written = 0;
    return WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

// Exactly `size` bytes, or what came before the other end closed.
std::string readExactly(HANDLE from, std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        DWORD done = 0;
        if (!ReadFile(from, bytes.data() + got, static_cast<DWORD>(size - got), &done, nullptr) || done == 0)
            break;
        got += done;
    }
    bytes.resize(got);
    return bytes;
}

struct Host
{
    PROCESS_INFORMATION process {};
    HANDLE toHost = nullptr; // its standard input
    HANDLE fromHost = nullptr; // its standard output

    // The host as a browser starts it, with the extension's origin as its argument.
    bool start(const std::wstring &path)
    {
        SECURITY_ATTRIBUTES inherit {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE childIn = nullptr;
        HANDLE childOut = nullptr;
        if (!CreatePipe(&childIn, &toHost, &inherit, 0) || !CreatePipe(&fromHost, &childOut, &inherit, 0))
            return false;
        SetHandleInformation(toHost, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(fromHost, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring command = L"\"" + path + L"\" chrome-extension://lkoimpidfjapjakeoedeambegcaeefih/";
        const BOOL started
            = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
        CloseHandle(childIn);
        CloseHandle(childOut);
        return started;
    }

    // Its exit code once it has ended, or STILL_ACTIVE after `milliseconds`.
    DWORD exitCode(DWORD milliseconds)
    {
        WaitForSingleObject(process.hProcess, milliseconds);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

    ~Host()
    {
        for (HANDLE handle : {toHost, fromHost, process.hProcess, process.hThread})
            if (handle)
                CloseHandle(handle);
    }
};

void relaysBothWaysAndEndsOnAnOversizedFrame(const std::wstring &hostPath)
{
    const std::string name = "\\\\.\\pipe\\" + appendpoint::serverName();
    HANDLE app = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
    check(app != INVALID_HANDLE_VALUE, "the app's pipe " + name + " is made");
    Host host;
    check(host.start(hostPath), "the host starts");
    const BOOL connected = ConnectNamedPipe(app, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    check(connected, "the host connects to the app's pipe (its server is this user's)");

    const std::string hello = frame(R"({"type":"hello","browserId":"b1"})");
    check(writeAll(host.toHost, hello), "the browser sends a frame");
    check(readExactly(app, hello.size()) == hello, "the app gets the browser's frame as it was sent");
    const std::string challenge = frame(R"({"type":"challenge","session":"s"})");
    check(writeAll(app, challenge), "the app answers");
    check(readExactly(host.fromHost, challenge.size()) == challenge, "the browser gets the app's frame as it was sent");

    const std::uint32_t tooLong = (1u << 20) + 1;
    writeAll(host.toHost, std::string(reinterpret_cast<const char *>(&tooLong), 4));
    const DWORD code = host.exitCode(10000);
    check(code != STILL_ACTIVE && code != 0, "a frame over 1 MiB ends the host with a failure");
    check(readExactly(app, 1).empty(), "and the app's end of the pipe is closed, with nothing passed on");
    CloseHandle(app);
}

void endsAtOnceWithoutTheApp(const std::wstring &hostPath)
{
    Host host;
    check(host.start(hostPath), "the host starts with no app running");
    const DWORD code = host.exitCode(10000);
    check(code != STILL_ACTIVE && code != 0, "and ends with a failure");
    check(readExactly(host.fromHost, 1).empty(), "having sent the browser nothing");
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::printf("usage: browser_host_under_wine HOST.exe\n");
        return 2;
    }
    relaysBothWaysAndEndsOnAnOversizedFrame(argv[1]);
    endsAtOnceWithoutTheApp(argv[1]);
    return wine_check::finish();
}

// The child the hidden launcher starts in the tests: writes the arguments it received,
// split by Windows itself (CommandLineToArgvW), as UTF-16 separated by NULs, to the file
// named by its first argument.
#include <windows.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 2)
        return 2;
    HANDLE file = CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    for (int i = 2; i < count; ++i) {
        DWORD written = 0;
        WriteFile(
            file, arguments[i], static_cast<DWORD>((lstrlenW(arguments[i]) + 1) * sizeof(wchar_t)), &written, nullptr);
    }
    CloseHandle(file);
    LocalFree(arguments);
    return 0;
}

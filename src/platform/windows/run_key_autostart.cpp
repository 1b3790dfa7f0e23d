/*
 * Switches start at sign-in on or off through one registry value of the current user. set opens
 * the key, then either stores the command built from the running executable's path or removes the
 * value. Failures leave as std::system_error, and Key closes the handle on each way out.
 */
#include "platform/windows/run_key_autostart.h"

#include <windows.h>
#include <system_error>
#include <vector>

namespace {

constexpr wchar_t runKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t valueName[] = L"Velandra";

// Registry functions return their error code instead of setting the last error, so the status is
// used directly.
void check(LSTATUS status, const char *what)
{
    if (status != ERROR_SUCCESS)
        throw std::system_error(static_cast<int>(status), std::system_category(), what);
}

struct Key
{
    HKEY value = nullptr;
    Key() = default;
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    ~Key()
    {
        if (value)
            RegCloseKey(value);
    }
};

std::wstring runningExecutable()
{
    // Paths may be longer than MAX_PATH; grow until the whole path fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "GetModuleFileNameW");
        // A path that does not fit is cut and the buffer size comes back, so only a smaller result
        // is complete. With MAX_PATH at 260, a 300-character path first yields 260, then 300 in
        // the buffer of 520.
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

namespace run_key_autostart {

std::wstring commandFor(const std::wstring &executablePath)
{
    return L"\"" + executablePath + L"\" --autostart";
}

void set(bool enabled)
{
    Key key;
    check(RegCreateKeyExW(HKEY_CURRENT_USER, runKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key.value, nullptr),
        "open Run key");
    if (enabled) {
        const std::wstring command = commandFor(runningExecutable());
        // The size is in bytes and includes the terminating null: 10 characters give 22 bytes.
        const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
        check(RegSetValueExW(key.value, valueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()), bytes),
            "write Run value");
        return;
    }
    // An absent value counts as success, so switching off twice is no error.
    const LSTATUS present = RegQueryValueExW(key.value, valueName, nullptr, nullptr, nullptr, nullptr);
    if (present == ERROR_FILE_NOT_FOUND)
        return;
    check(present, "read Run value");
    check(RegDeleteValueW(key.value, valueName), "delete Run value");
}

} // namespace run_key_autostart

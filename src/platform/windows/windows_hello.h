#pragma once

// Qt-free so that mingw-w64 can compile-check it on Linux.
#include <string>

// Windows Hello user-consent verification (face, fingerprint or the Windows PIN). Both
// calls block until Windows answers, so they belong on a worker thread. Failures of the
// Windows Runtime raise std::system_error carrying the HRESULT.
namespace windows_hello {

enum class Availability {
    Available = 0,
    DeviceNotPresent = 1,
    NotConfiguredForUser = 2,
    DisabledByPolicy = 3,
    DeviceBusy = 4,
};

Availability availability();

// Shows the prompt over `window` (an HWND; the foreground window when null) with the
// reason text and Windows' own messages. True only when the user was verified.
bool verify(void *window, const std::wstring &reason);

} // namespace windows_hello

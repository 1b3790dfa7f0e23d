#pragma once

// Qt-free so that mingw-w64 can compile-check it on Linux.
#include <string>

// Start with Windows through the current user's Run key:
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run, value "Velandra".
namespace run_key_autostart {

// The value's data: the quoted executable path, a space and --autostart. The quotes
// keep a path with blanks one argument.
std::wstring commandFor(const std::wstring &executablePath);

// Writes the value for the running executable (enabled) or deletes it when present.
// Failures raise std::system_error carrying the Windows error code.
void set(bool enabled);

} // namespace run_key_autostart

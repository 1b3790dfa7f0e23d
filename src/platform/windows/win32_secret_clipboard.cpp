/*
 * Writes a secret and its marker formats to the clipboard as one unit. The clipboard is opened
 * with retries, emptied, then filled with the text and after it the markers. A failure on the way
 * yields false, on which SecretClipboard falls back to Qt.
 */
#include "platform/windows/win32_secret_clipboard.h"

#include "platform/windows/secret_clipboard_formats.h"

#include <windows.h>
#include <cstring>

namespace win32_clipboard {

namespace {

// Memory the clipboard takes over once SetClipboardData succeeds; freed here otherwise.
bool setData(UINT format, const void *bytes, std::size_t size)
{
    // SetClipboardData requires movable memory.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return false;
    void *target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(memory);
    if (!SetClipboardData(format, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

// Another program (a clipboard manager reading the last copy) may hold the clipboard for
// a moment.
bool openClipboard()
{
    // Twenty tries with 10 ms pauses block the calling thread for about 200 ms before giving up.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(10);
    }
    return false;
}

bool writeAll(const std::wstring &text)
{
    // The size includes the terminating null: "abc" takes (3 + 1) * 2 = 8 bytes.
    if (!setData(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t)))
        return false;
    const DWORD zero = 0;
    for (const char *name : windowsSecretClipboardFormats) {
        const UINT format = RegisterClipboardFormatA(name);
        if (format == 0 || !setData(format, &zero, sizeof zero))
            return false;
    }
    return true;
}

} // namespace

bool placeSecretText(const std::wstring &text)
{
    if (!openClipboard())
        return false;
    bool written = EmptyClipboard() && writeAll(text);
    // Text whose markers could not all be set must not stay behind.
    if (!written)
        EmptyClipboard();
    CloseClipboard();
    return written;
}

} // namespace win32_clipboard

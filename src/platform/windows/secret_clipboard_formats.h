#pragma once

// Qt-free: the Win32 clipboard writer and the Qt hints both read this one list.
#include <array>

// The clipboard formats put beside a copied secret so that Windows' clipboard history,
// cloud clipboard and clipboard viewers leave it alone. Each holds a DWORD 0 (four zero
// bytes); for the first two only their presence counts.
inline constexpr std::array<const char *, 4> windowsSecretClipboardFormats {
    "ExcludeClipboardContentFromMonitorProcessing",
    "Clipboard Viewer Ignore",
    "CanIncludeInClipboardHistory",
    "CanUploadToCloudClipboard",
};

#pragma once

// Qt-free so that its tests run under Wine.
#include <string>

namespace win32_clipboard {

// Puts the text on the clipboard (CF_UNICODETEXT) with the secret formats beside it, in
// one open and close, so no reader ever sees the text without them. False when the
// clipboard stayed held by another program or could not be written; the clipboard is then
// left empty rather than holding the text unmarked.
bool placeSecretText(const std::wstring &text);

} // namespace win32_clipboard

/*
 * Builds the extra clipboard formats that mark a copied text as secret; both platforms' lists are
 * compiled everywhere, and the build target picks one.
 */
#include "platform/clipboard_hints.h"

#include "platform/windows/secret_clipboard_formats.h"

namespace {

QString windowsFormat(const char *name)
{
    // Qt maps this MIME form to the native clipboard format named between the quotes.
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
}

// A DWORD 0: four zero bytes, not the character "0".
const QByteArray dwordZero(4, '\0');

} // namespace

QList<ClipboardHint> linuxSecretHints()
{
    return {{QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret")}};
}

QList<ClipboardHint> windowsSecretHints()
{
    QList<ClipboardHint> hints;
    for (const char *name : windowsSecretClipboardFormats)
        hints.append({windowsFormat(name), dwordZero});
    return hints;
}

QList<ClipboardHint> platformSecretHints()
{
#ifdef Q_OS_WIN
    return windowsSecretHints();
#else
    return linuxSecretHints();
#endif
}

#include "platform/clipboard_hints.h"

namespace {

QString windowsFormat(const char *name)
{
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
    return {
        // "Any data" marks these two; their presence is what counts.
        {windowsFormat("ExcludeClipboardContentFromMonitorProcessing"), dwordZero},
        {windowsFormat("Clipboard Viewer Ignore"), dwordZero},
        {windowsFormat("CanIncludeInClipboardHistory"), dwordZero},
        {windowsFormat("CanUploadToCloudClipboard"), dwordZero},
    };
}

QList<ClipboardHint> platformSecretHints()
{
#ifdef Q_OS_WIN
    return windowsSecretHints();
#else
    return linuxSecretHints();
#endif
}

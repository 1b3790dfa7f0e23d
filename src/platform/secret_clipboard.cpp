#include "platform/secret_clipboard.h"

#include "platform/clipboard_hints.h"

#ifdef Q_OS_WIN
#include "platform/windows/win32_secret_clipboard.h"
#endif

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

SecretClipboard::SecretClipboard(QClipboard *clipboard, std::shared_ptr<Scheduler> scheduler, QObject *parent)
    : QObject(parent)
    , m_clipboard(clipboard)
    , m_scheduler(std::move(scheduler))
{
    // Direct: at quit the event loop no longer runs.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SecretClipboard::clearSecretNow,
        Qt::DirectConnection);
}

ScheduledCall SecretClipboard::copyWithAutoClear(const QString &text)
{
    place(text);

    m_copied = text;
    m_holdsSecret = true;
    // Each copy has its own number: an older copy's timer must not take away a newer
    // copy early, even when both copied the same text.
    const quint64 copy = ++m_copies;
    return m_scheduler->schedule(m_clearDelay, [self = QPointer<SecretClipboard>(this), copy] {
        if (self)
            self->clearIfLatest(copy);
    });
}

void SecretClipboard::place(const QString &text)
{
#ifdef Q_OS_WIN
    // The system clipboard is written with the Win32 calls themselves (the code the Wine
    // tests run), so the hint formats are exactly the four zero bytes Windows looks for.
    if (m_clipboard == QGuiApplication::clipboard() && win32_clipboard::placeSecretText(text.toStdWString()))
        return;
#endif
    auto *data = new QMimeData;
    data->setText(text);
    for (const auto &hint : platformSecretHints())
        data->setData(hint.mimeType, hint.data);
    m_clipboard->setMimeData(data);
}

void SecretClipboard::clearIfLatest(quint64 copy)
{
    if (copy == m_copies)
        clearSecretNow();
}

void SecretClipboard::clearSecretNow()
{
    if (!m_holdsSecret)
        return;
    m_holdsSecret = false;
    if (m_clipboard->text() == m_copied)
        m_clipboard->setText(QString());
    m_copied.fill(u'\0');
    m_copied.clear();
}

SecretClipboard &secretClipboard()
{
    static auto *clipboard
        = new SecretClipboard(QGuiApplication::clipboard(), eventLoopScheduler(), QCoreApplication::instance());
    return *clipboard;
}

ScheduledCall copyWithAutoClear(const QString &text)
{
    return secretClipboard().copyWithAutoClear(text);
}

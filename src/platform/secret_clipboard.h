#pragma once

#include "platform/scheduler.h"

#include <QObject>
#include <QString>

#include <chrono>

class QClipboard;

// Copies secrets to the system clipboard and takes them away again: some time after the
// copy (30 seconds unless the user chose otherwise), when the vault locks and when the
// application quits, but only while the clipboard still holds the copied text (something
// the user copied since is left alone).
class SecretClipboard : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds defaultClearDelay {30};

    SecretClipboard(QClipboard *clipboard, std::shared_ptr<Scheduler> scheduler, QObject *parent = nullptr);

    // Puts the text on the clipboard, marked for clipboard managers to skip, and schedules
    // its clear. Cancelling the returned call cancels that clear.
    ScheduledCall copyWithAutoClear(const QString &text);

    // How long a copy stays; a change applies to the copies made after it.
    std::chrono::seconds clearDelay() const { return m_clearDelay; }
    void setClearDelay(std::chrono::seconds delay) { m_clearDelay = delay; }

public slots:
    // Empties the clipboard if it still holds the latest copied secret. For the lock and
    // quit hooks.
    void clearSecretNow();

private:
    void place(const QString &text);
    void clearIfLatest(quint64 copy);

    QClipboard *m_clipboard;
    std::shared_ptr<Scheduler> m_scheduler;
    QString m_copied;
    quint64 m_copies = 0;
    bool m_holdsSecret = false;
    std::chrono::seconds m_clearDelay = defaultClearDelay;
};

// The application's clipboard with the event loop's timers, created on first use.
SecretClipboard &secretClipboard();

// Copies with the application's SecretClipboard.
ScheduledCall copyWithAutoClear(const QString &text);

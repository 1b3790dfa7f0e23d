/*
 * Puts text on the clipboard for a screen's copy buttons and keeps a timer per button; an entry in
 * that map is itself the "copied" flag.
 */
#include "app/shell/copy_feedback.h"

#include "app/shell/notices.h"
#include "platform/secret_clipboard.h"

QString passwordCopiedNotice(const AppServices &services)
{
    return QStringLiteral("Password copiata: verrà rimossa dagli appunti tra %1 secondi")
        .arg(services.clipboard->clearDelay().count());
}

QString usernameCopiedNotice(const AppServices &services)
{
    return QStringLiteral("Username copiato: verrà rimosso dagli appunti tra %1 secondi")
        .arg(services.clipboard->clearDelay().count());
}

CopyFeedback::CopyFeedback(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{ }

CopyFeedback::~CopyFeedback()
{
    // Each callback captures this object, so none may run after it is gone.
    for (ScheduledCall &timer : m_flagTimers)
        timer.cancel();
}

void CopyFeedback::copy(const QString &button, const QString &text, const QString &notice)
{
    m_pendingClear.cancel();
    m_pendingClear = m_services.clipboard->copyWithAutoClear(text);

    // Without this, presses at 0 and 1000 ms would drop the flag at 1400 ms, not 2400.
    if (auto previous = m_flagTimers.find(button); previous != m_flagTimers.end())
        previous->cancel();
    m_flagTimers.insert(button, m_services.timers->schedule(flagTime, [this, button] {
        m_flagTimers.remove(button);
        emit copiedChanged();
    }));
    emit copiedChanged();
    m_services.notices->show(notice);
}

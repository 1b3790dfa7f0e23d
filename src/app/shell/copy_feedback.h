#pragma once

#include "app/shell/app_services.h"
#include "platform/scheduler.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>

// The notices after a password or a username was copied, with the clipboard's clear delay.
QString passwordCopiedNotice(const AppServices &services);
QString usernameCopiedNotice(const AppServices &services);

// What the copy buttons of one screen share: one pending clipboard clear for the screen
// (a new copy cancels the previous copy's clear and schedules its own), a "copied" flag
// per button that stays on until 1.4 s after its latest press, and the notice.
class CopyFeedback : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds flagTime {1400};

    CopyFeedback(const AppServices &services, QObject *parent);
    // The flags stop with the screen; a clear already scheduled still runs at its time.
    ~CopyFeedback() override;

    // Copies `text` for the button named `button` and shows `notice`.
    void copy(const QString &button, const QString &text, const QString &notice);
    bool isCopied(const QString &button) const { return m_flagTimers.contains(button); }

signals:
    void copiedChanged();

private:
    AppServices m_services;
    ScheduledCall m_pendingClear;
    QHash<QString, ScheduledCall> m_flagTimers;
};

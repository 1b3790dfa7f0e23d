#pragma once

#include "app/shell/app_services.h"
#include "core/vault/passwords.h"
#include "platform/scheduler.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

#include <memory>
#include <optional>

// One decrypted entry as the details screen shows it: masking, strength, the creation label,
// copying with the clipboard's automatic clear and a short check mark, editing and deleting.
// A stored entry follows the live stream, so a change made on another device (or in the
// editor opened from here) shows at once, and a deletion elsewhere closes the screen with a
// notice. The screen closes its own route.
class LiveEntry;

class PasswordDetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantMap entry READ entryVariant WRITE setEntry NOTIFY entryChanged)
    Q_PROPERTY(QString provider READ provider NOTIFY entryChanged)
    Q_PROPERTY(QString username READ username NOTIFY entryChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY entryChanged)
    // The one-time-code secret as stored (an otpauth URI); empty: none.
    Q_PROPERTY(QString totp READ totp NOTIFY entryChanged)
    Q_PROPERTY(QString category READ category NOTIFY entryChanged)
    Q_PROPERTY(QString categoryIcon READ categoryIcon NOTIFY entryChanged)
    Q_PROPERTY(QString siteIcon READ siteIcon NOTIFY siteIconChanged)
    // Empty when the creation date cannot be read.
    Q_PROPERTY(QString createdLabel READ createdLabel NOTIFY entryChanged)
    // The password in clear while shown, masked otherwise.
    Q_PROPERTY(QString shownPassword READ shownPassword NOTIFY stateChanged)
    Q_PROPERTY(bool passwordShown READ passwordShown NOTIFY stateChanged)
    Q_PROPERTY(QColor strengthColor READ strengthColor NOTIFY entryChanged)
    Q_PROPERTY(QString strengthAdvice READ strengthAdvice NOTIFY entryChanged)
    Q_PROPERTY(bool usernameCopied READ usernameCopied NOTIFY stateChanged)
    Q_PROPERTY(bool passwordCopied READ passwordCopied NOTIFY stateChanged)
    Q_PROPERTY(bool deleteAsked READ deleteAsked NOTIFY stateChanged)
    Q_PROPERTY(QString deleteQuestion READ deleteQuestion NOTIFY entryChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY stateChanged)

public:
    static constexpr std::chrono::milliseconds feedbackTime {1400};

    explicit PasswordDetailsController(QObject *parent = nullptr);
    PasswordDetailsController(
        const AppServices &services, std::shared_ptr<Scheduler> scheduler, QObject *parent = nullptr);
    ~PasswordDetailsController() override;

    QVariantMap entryVariant() const;
    void setEntry(const QVariantMap &entry);
    QString provider() const { return m_entry.provider; }
    QString username() const { return m_entry.username; }
    QString notes() const { return m_entry.notes; }
    QString totp() const { return m_entry.extras.totp; }
    QString category() const { return m_entry.category; }
    QString categoryIcon() const;
    QString siteIcon() const;
    QString createdLabel() const;
    QString shownPassword() const;
    bool passwordShown() const { return m_passwordShown; }
    QColor strengthColor() const;
    QString strengthAdvice() const;
    bool usernameCopied() const { return m_usernameFeedback.has_value(); }
    bool passwordCopied() const { return m_passwordFeedback.has_value(); }
    bool deleteAsked() const { return m_deleteAsked; }
    QString deleteQuestion() const;
    bool deleting() const { return m_deleting; }

    Q_INVOKABLE void togglePasswordShown();
    Q_INVOKABLE void copyUsername();
    Q_INVOKABLE void copyPassword();
    // Pushes the editor for this entry on top of the screen.
    Q_INVOKABLE void edit();
    Q_INVOKABLE void close();
    Q_INVOKABLE void askDelete();
    Q_INVOKABLE void cancelDelete();
    // Moves the entry to the trash on the backend; on success the screen closes, on failure
    // a notice says why and the confirmation stays.
    Q_INVOKABLE void confirmDelete();

signals:
    void entryChanged();
    void siteIconChanged();
    void stateChanged();

private:
    void copy(const QString &value, bool isPassword);
    void showLatest(const Passwords &entry);
    void closeAsRemoved();
    QCoro::Task<void> runDelete();

    AppServices m_services;
    std::shared_ptr<Scheduler> m_scheduler;
    Passwords m_entry;
    std::unique_ptr<LiveEntry> m_live;
    // The route this screen was presented on: the top one when the page made its controller.
    int m_routeId = 0;
    bool m_passwordShown = false;
    ScheduledCall m_pendingClear;
    std::optional<ScheduledCall> m_usernameFeedback;
    std::optional<ScheduledCall> m_passwordFeedback;
    bool m_deleteAsked = false;
    bool m_deleting = false;
};

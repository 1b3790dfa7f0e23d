#pragma once

#include "app/otp/totp_field_controller.h"
#include "app/shell/app_services.h"
#include "app/vault/entry_extras_editor_controller.h"
#include "core/vault/passwords.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

#include <memory>
#include <optional>

// The entry editor: adds a new entry or edits the one it is given. Validates the three
// required fields when saving, rates the password as it is typed, offers the generator for
// a password that is not strong, and saves through the backend, which encrypts every field
// with the master password and salt. Closes its own route once saved. An entry being edited
// follows the live stream: when another device changes or deletes it, the editor says so
// and offers to reload, and a save over that change needs a second press.
class LiveEntry;
class SaveOutcomeCheck;

class PasswordEditorController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The entry to edit; left unset, the editor adds a new one.
    Q_PROPERTY(QVariantMap entry WRITE setEntry READ entryVariant NOTIFY modeChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY modeChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY modeChanged)
    Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY fieldsChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)
    // The one-time-code secret; a text it refuses keeps the entry from saving.
    Q_PROPERTY(TotpFieldController *totp READ totp CONSTANT)
    // Addresses, custom fields and the favourite star.
    Q_PROPERTY(EntryExtrasEditorController *extras READ extras CONSTANT)
    Q_PROPERTY(QString category READ category WRITE chooseCategory NOTIFY fieldsChanged)
    Q_PROPERTY(QString providerError READ providerError NOTIFY errorsChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    // The strength line shows while the password is not empty.
    Q_PROPERTY(bool strengthShown READ strengthShown NOTIFY fieldsChanged)
    Q_PROPERTY(QColor strengthColor READ strengthColor NOTIFY fieldsChanged)
    Q_PROPERTY(QString strengthAdvice READ strengthAdvice NOTIFY fieldsChanged)
    // "Prova il generatore", under a password rated neither very strong nor strong.
    Q_PROPERTY(bool generatorOffered READ generatorOffered NOTIFY fieldsChanged)
    // The seven categories the editor offers: {label, icon}.
    Q_PROPERTY(QVariantList categoryOptions READ categoryOptions CONSTANT)
    // The master password and salt are held: the form can save. Otherwise the form waits.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // Set when the stored entry changed (or went) elsewhere since the editor read it.
    Q_PROPERTY(QString remoteChange READ remoteChange NOTIFY remoteChanged)
    Q_PROPERTY(bool canReload READ canReload NOTIFY remoteChanged)
    // The form holds something the user typed that is not stored: closing asks first.
    Q_PROPERTY(bool draftChanged READ draftChanged NOTIFY fieldsChanged)
    // Closing a changed draft was asked for: "Scartare le modifiche?" shows until answered.
    Q_PROPERTY(bool discardAsked READ discardAsked NOTIFY discardAskedChanged)

public:
    explicit PasswordEditorController(QObject *parent = nullptr);
    PasswordEditorController(const AppServices &services, QObject *parent = nullptr);
    ~PasswordEditorController() override;

    QVariantMap entryVariant() const;
    void setEntry(const QVariantMap &entry);
    bool editing() const { return m_stored.has_value(); }
    QString title() const;
    QString saveLabel() const;
    const QString &provider() const { return m_provider; }
    const QString &username() const { return m_username; }
    const QString &password() const { return m_password; }
    const QString &notes() const { return m_notes; }
    const QString &category() const { return m_category; }
    TotpFieldController *totp() const { return m_totp; }
    EntryExtrasEditorController *extras() const { return m_extras; }
    void setProvider(const QString &text);
    void setUsername(const QString &text);
    void setPassword(const QString &text);
    void setNotes(const QString &text);
    const QString &providerError() const { return m_providerError; }
    const QString &usernameError() const { return m_usernameError; }
    const QString &passwordError() const { return m_passwordError; }
    bool strengthShown() const { return !m_password.isEmpty(); }
    QColor strengthColor() const;
    QString strengthAdvice() const;
    bool generatorOffered() const;
    QVariantList categoryOptions() const;
    bool ready() const;
    bool saving() const { return m_saving; }
    QString remoteChange() const;
    bool canReload() const { return m_remote.has_value(); }
    bool draftChanged() const;
    bool discardAsked() const { return m_discardAsked; }

    Q_INVOKABLE void chooseCategory(const QString &category);
    // Validates, then adds or updates the entry; does nothing while a save runs.
    Q_INVOKABLE void save();
    Q_INVOKABLE void close();
    // Close button and Escape: closes at once, or asks first when the draft was changed.
    Q_INVOKABLE void requestClose();
    // The answers to that question.
    Q_INVOKABLE void keepEditing();
    Q_INVOKABLE void discardDraft();
    // Opens the generator in selection mode; the password it returns replaces the typed one.
    Q_INVOKABLE void tryGenerator();
    // Takes the entry as the other device left it, in place of the draft.
    Q_INVOKABLE void reload();

signals:
    void modeChanged();
    void fieldsChanged();
    void errorsChanged();
    void readyChanged();
    void savingChanged();
    void remoteChanged();
    void discardAskedChanged();

private:
    bool validate();
    void clearErrorOnceFilled(QString &error, const QString &text);
    void loadFields(const Passwords &entry);
    void setDiscardAsked(bool asked);
    void followStored();
    void storedChanged(const Passwords &latest);
    void storedRemoved();
    void failSave(const QString &failureText);
    void checkOutcome(Passwords sent);
    QCoro::Task<void> runSave(Passwords record, QString masterPassword, QByteArray salt);

    AppServices m_services;
    int m_routeId = 0;
    std::optional<Passwords> m_stored;
    QString m_provider;
    QString m_username;
    QString m_password;
    QString m_notes;
    QString m_category;
    TotpFieldController *m_totp;
    EntryExtrasEditorController *m_extras;
    QString m_providerError;
    QString m_usernameError;
    QString m_passwordError;
    bool m_saving = false;
    // What a running save writes: the stream's echo of it is not a change from elsewhere.
    std::optional<Passwords> m_saved;
    std::unique_ptr<LiveEntry> m_live;
    std::unique_ptr<SaveOutcomeCheck> m_outcome;
    std::optional<Passwords> m_remote;
    bool m_removedElsewhere = false;
    bool m_overwriteConfirmed = false;
    int m_generatorRoute = 0;
    bool m_discardAsked = false;
};

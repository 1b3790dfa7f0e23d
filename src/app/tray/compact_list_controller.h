#pragma once

#include "app/shell/app_services.h"
#include "app/vault/password_list_model.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QQmlEngine>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DecryptedVaultFeed;
class KeyWarmUp;

// The compact popup's list of the open vault: a progress ring until the keys are warm
// (the warm-up is shared, so reopening the popup for the same password does not derive
// them again) and until the rows have come, then the entries that match the search, the
// favourites first, each part by provider from A to Z (nothing from the trash), following
// the live stream. One row is the current one, the one Enter copies: the first match,
// or another chosen with the arrow keys, kept across changes from the stream while it is
// still listed. A copy puts the username, the password or the one-time code of this second
// on the clipboard (cleared later like every copy), says so inside the popup and then
// sends the popup away.
class CompactListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool wrongPassword READ wrongPassword NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(PasswordListModel *model READ model CONSTANT)
    Q_PROPERTY(bool noResults READ noResults NOTIFY stateChanged)
    // The row Enter copies; -1 while none is listed.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)
    // What Enter and Ctrl+Enter copy, named ("Invio copia la password di Posta ...").
    Q_PROPERTY(QString enterHint READ enterHint NOTIFY currentRowChanged)
    // What the last copy did, shown inside the popup ("Password copiata"); empty once gone.
    Q_PROPERTY(QString feedback READ feedback NOTIFY feedbackChanged)

public:
    static constexpr std::chrono::milliseconds dismissDelay {500};
    // A copy's word stays until the popup goes; a refusal stays this long.
    static constexpr std::chrono::milliseconds refusalShown {2500};

    enum State {
        Warming, // the keys are being derived
        Loading, // the rows have not come (or the stream failed)
        Unreadable, // the rows do not decrypt
        Ready,
    };
    Q_ENUM(State)

    explicit CompactListController(QObject *parent = nullptr);
    CompactListController(const AppServices &services, QObject *parent = nullptr);
    ~CompactListController() override;

    State state() const { return m_state; }
    bool wrongPassword() const;
    QString errorText() const;
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    PasswordListModel *model() { return &m_model; }
    bool noResults() const { return m_state == Ready && m_model.rowCount() == 0; }
    int currentRow() const { return m_currentRow; }
    QString enterHint() const;
    const QString &feedback() const { return m_feedback; }

    Q_INVOKABLE void copyUsername(int row);
    Q_INVOKABLE void copyPassword(int row);
    // The entry's one-time code of this second; nothing for an entry without a usable secret.
    Q_INVOKABLE void copyCode(int row);
    // Enter in the search field: the current row's password (or its username); false when
    // nothing matches.
    Q_INVOKABLE bool copyCurrent(bool username);
    // The arrow keys: the current row moves by `step`, stopping at the first and last.
    Q_INVOKABLE void moveCurrent(int step);

    // The wall clock one-time codes are computed at (milliseconds since 1970); tests set theirs.
    void setClock(std::function<qint64()> nowMillis) { m_nowMillis = std::move(nowMillis); }

signals:
    void stateChanged();
    void queryChanged();
    void currentRowChanged();
    void feedbackChanged();

private:
    void refresh();
    void setCurrentRow(int row);
    void use(int row, bool username);
    void copyAndLeave(const QString &text, const QString &notice);
    void say(const QString &text, std::optional<std::chrono::milliseconds> shown);

    AppServices m_services;
    std::shared_ptr<KeyWarmUp> m_warmUp;
    std::unique_ptr<DecryptedVaultFeed> m_feed;
    PasswordListModel m_model;
    State m_state = Warming;
    QString m_query;
    int m_currentRow = -1;
    // The current entry's id, to find it again when the stream changes the rows.
    std::optional<qint64> m_currentId;
    QString m_feedback;
    ScheduledCall m_feedbackEnd;
    ScheduledCall m_dismiss;
    std::function<qint64()> m_nowMillis;
};

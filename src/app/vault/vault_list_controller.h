#pragma once

#include "app/shell/app_services.h"
#include "app/vault/password_list_model.h"
#include "core/vault/decrypt_passwords.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

#include <memory>
#include <optional>

class CopyFeedback;
class PasswordsStream;

// The vault as a list screen sees it: the user's rows from the live stream, decrypted
// through a cache that decrypts only what changed, searched, sorted and filtered into
// `model`, with the categories in use and their counts. Follows the unlock state: locked,
// it drops the plain texts and the page shows the unlock screen in their place; unlocked
// again, it shows the same search, sort and category.
class VaultListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(bool wrongPassword READ wrongPassword NOTIFY viewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY viewChanged)
    // The failure is the stream's own (the desktop cards show its text).
    Q_PROPERTY(bool streamFailed READ streamFailed NOTIFY viewChanged)
    Q_PROPERTY(QByteArray salt READ salt NOTIFY viewChanged)
    Q_PROPERTY(PasswordListModel *model READ model CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY shapeChanged)
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY shapeChanged)
    Q_PROPERTY(bool ascending READ ascending NOTIFY shapeChanged)
    Q_PROPERTY(QString category READ category WRITE chooseCategory NOTIFY shapeChanged)
    // "Preferiti": only the favourites pass.
    Q_PROPERTY(bool favoritesOnly READ favoritesOnly WRITE setFavoritesOnly NOTIFY shapeChanged)
    Q_PROPERTY(int favoriteCount READ favoriteCount NOTIFY listChanged)
    // Entries in the trash ("Cestino").
    Q_PROPERTY(int trashCount READ trashCount NOTIFY listChanged)
    Q_PROPERTY(QVariantList sortKeyOptions READ sortKeyOptions CONSTANT)
    Q_PROPERTY(QVariantList directionOptions READ directionOptions NOTIFY shapeChanged)
    // Every category in use, in order of first occurrence: {label, icon, count}.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY listChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY listChanged)
    // Unlocked and delivered, but nothing passes the search and the category.
    Q_PROPERTY(bool noMatches READ noMatches NOTIFY listChanged)
    // At most this many rows in the model; 0 for all (the dashboard shows five).
    Q_PROPERTY(int maxRows READ maxRows WRITE setMaxRows NOTIFY shapeChanged)
    // The signed-in user's display name, for the greeting.
    Q_PROPERTY(QString displayName READ displayName NOTIFY accountChanged)
    Q_PROPERTY(bool deleteAsked READ deleteAsked NOTIFY deletionChanged)
    // The confirmation's question, naming the entry asked about.
    Q_PROPERTY(QString deleteQuestion READ deleteQuestion NOTIFY deletionChanged)
    // Ready with no entry at all: the list invites to add the first one.
    Q_PROPERTY(bool vaultEmpty READ vaultEmpty NOTIFY listChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletionChanged)

public:
    enum View {
        WaitingForSalt, // progress indicator
        Locked, // the unlock screen in place of the vault
        Loading, // the stream has not delivered yet
        Unreadable, // the stream failed or the rows do not decrypt
        Ready,
    };
    Q_ENUM(View)

    explicit VaultListController(QObject *parent = nullptr);
    VaultListController(const AppServices &services, QObject *parent = nullptr);
    ~VaultListController() override;

    View view() const { return m_view; }
    bool wrongPassword() const { return m_wrongPassword; }
    const QString &errorText() const { return m_errorText; }
    bool streamFailed() const { return m_streamError.has_value(); }
    QByteArray salt() const;
    PasswordListModel *model() { return &m_model; }
    const QString &searchText() const { return m_searchText; }
    const QString &sortKey() const { return m_sortKey; }
    bool ascending() const { return m_ascending; }
    const QString &category() const { return m_category; }
    bool favoritesOnly() const { return m_favoritesOnly; }
    int favoriteCount() const;
    int trashCount() const;
    QVariantList sortKeyOptions() const;
    QVariantList directionOptions() const;
    QVariantList categories() const;
    int totalCount() const { return int(m_plain.size()); }
    bool noMatches() const { return m_view == Ready && m_model.rowCount() == 0; }
    int maxRows() const { return m_maxRows; }
    QString displayName() const;
    bool deleteAsked() const { return m_deleteAsked.has_value(); }
    QString deleteQuestion() const;
    bool vaultEmpty() const { return m_view == Ready && m_plain.isEmpty(); }
    bool deleting() const { return m_deleting; }
    // The decrypted entries as delivered, unshaped, without those in the trash (the
    // dashboard's tiles count them).
    const QList<Passwords> &entries() const { return m_plain; }
    const DecryptCache &decryptCache() const { return m_cache; }

    void setSearchText(const QString &text);
    void setMaxRows(int rows);
    void setFavoritesOnly(bool only);
    // Sets the key and resets the direction: A to Z for "Provider", newest first for "Data";
    // also when the key is already chosen.
    Q_INVOKABLE void chooseSortKey(const QString &key);
    Q_INVOKABLE void chooseDirection(bool ascending);
    Q_INVOKABLE void chooseCategory(const QString &category);

    // The model's row as the page properties of the details and the editor.
    Q_INVOKABLE QVariantMap entryAt(int row) const;
    // Presents the details of the model's row.
    Q_INVOKABLE void openEntry(int row);
    // Presents the editor for a new entry.
    Q_INVOKABLE void addEntry();
    // Ctrl+C and Ctrl+B on the list: the model's row's password or username, cleared from
    // the clipboard later like every copied secret.
    Q_INVOKABLE void copyPassword(int row);
    Q_INVOKABLE void copyUsername(int row);
    // Presents the trash.
    Q_INVOKABLE void openTrash();
    // The delete confirmation for the model's row; confirming moves it to the trash on the
    // backend, and the row leaves the list when the stream delivers the list without it.
    Q_INVOKABLE void askDelete(int row);
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();

signals:
    // The session's user changed (a rename, here or on another device).
    void accountChanged();
    void viewChanged();
    void shapeChanged();
    void listChanged();
    void deletionChanged();

private:
    void follow();
    void onDelivered(const QList<Passwords> &rows);
    void onStreamError(const QString &text);
    void refresh();
    void decrypt();
    void reshape();
    void setView(View view, bool wrongPassword = false, const QString &errorText = {});
    void applyIconPreference();
    QCoro::Task<void> runDelete(Passwords entry);
    void copyOf(int row, QString Passwords::*field, const QString &nothingToCopy, const QString &copiedNotice);

    AppServices m_services;
    std::shared_ptr<PasswordsStream> m_stream;
    bool m_delivered = false;
    QList<Passwords> m_rows;
    std::optional<QString> m_streamError;
    DecryptCache m_cache;
    QList<Passwords> m_plain;
    PasswordListModel m_model;
    View m_view = WaitingForSalt;
    bool m_wrongPassword = false;
    QString m_errorText;
    QString m_searchText;
    QString m_sortKey;
    bool m_ascending = true;
    QString m_category;
    bool m_favoritesOnly = false;
    int m_maxRows = 0;
    CopyFeedback *m_copy;
    std::optional<Passwords> m_deleteAsked;
    bool m_deleting = false;
    // The first rows were handed to the view (marked for the launch benchmarks).
    bool m_rowsShown = false;
};

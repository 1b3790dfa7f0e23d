#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// What an entry holds beyond its five fields. Stored as one JSON document, encrypted as a
// field text of its own (entry_document.h), in the row's `extra` column; docs/vault-format.md
// is the document's contract with other clients.

struct CustomField
{
    QString name;
    QString value;
    bool hidden = false; // masked until revealed, as a password

    friend bool operator==(const CustomField &, const CustomField &) = default;
};

// A password the entry had before, and when it was replaced (ISO 8601 text).
struct PasswordChange
{
    QString password;
    QString replaced;

    friend bool operator==(const PasswordChange &, const PasswordChange &) = default;
};

struct EntryExtras
{
    static constexpr int kHistoryLimit = 10;
    static constexpr int kDocumentVersion = 1;

    QStringList urls; // web addresses, the first the main one
    QString totp; // the one-time-code secret as an otpauth:// URI; empty: none
    QList<CustomField> fields;
    bool favorite = false;
    QList<PasswordChange> history; // newest first, at most kHistoryLimit
    // The times the entry had in the vault it came from (an import or a backup), kept
    // because the backend stamps its own on arrival. Empty: none.
    QString created;
    QString modified;
    // The client-made id of an entry added while the backend did not answer: a send of it
    // whose answer was lost is found stored by it, never stored twice. Empty: none.
    QString origin;
    // Members a newer version of the document holds and this one does not know: written
    // back unchanged, so an older client never drops what a newer one stored.
    QJsonObject unknown;

    bool isEmpty() const;

    // Keeps `previous` at the front of the history as replaced at `when`, dropping the
    // oldest beyond the limit. An empty password is not kept.
    void keepReplacedPassword(const QString &previous, const QString &when);

    // Every secret text held, for overwriting when the vault locks.
    QList<const QString *> secretTexts() const;

    friend bool operator==(const EntryExtras &, const EntryExtras &) = default;
};

// A document that decrypted but is not one this version can read: another writer's fault,
// reported like an unreadable field.
class EntryDocumentException : public std::runtime_error
{
public:
    EntryDocumentException()
        : std::runtime_error("I dati aggiuntivi di una voce non sono leggibili.")
    { }
};

namespace entry_document_json {

// The document's JSON text (compact, UTF-8 as a QString).
QString write(const EntryExtras &extras);
// Throws EntryDocumentException for anything that is not a document of version 1 or
// later with members of the right types. Unknown members are kept in `unknown`; a
// history longer than the limit keeps its newest entries.
EntryExtras read(QStringView text);

} // namespace entry_document_json

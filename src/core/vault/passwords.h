#pragma once

#include "core/vault/entry_extras.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One vault entry, as a `passwords` row holds it. The same record carries an entry as
// stored (the five text fields hold encrypted field texts) and as decrypted for display;
// decrypting builds a new record and never changes the stored one.
struct Passwords
{
    std::optional<qint64> id; // none until the backend has stored the entry
    QString username;
    QString provider;
    QString password;
    QString notes;
    QString category;
    std::optional<QString> creato; // creation time as the backend renders it
    // Beside the five fields: stored, `extra` holds the encrypted document of `extras`
    // (none on a row without one); decrypted, `extras` holds it and `extra` is none.
    // (Initialised here, so the five-field initialiser lists in use stay complete.)
    std::optional<QString> extra {};
    EntryExtras extras {};
    std::optional<QString> modificato {}; // the row's last change, set by the backend
    std::optional<QString> eliminato {}; // when the entry went to the trash; none: not in it
    // A change of it made on this device waits to be sent: it is not on the backend yet.
    bool pending = false;

    bool inTrash() const { return eliminato.has_value(); }

    // Throws RecordTypeError when a text field is missing, null or not a text, or when
    // `id`, `creato`, `extra`, `modificato` or `eliminato` has the wrong type. Other
    // columns (`uid`, ...) are ignored.
    static Passwords fromJson(const QJsonObject &row);
    // All rows or nothing: one malformed row fails the whole list.
    static QList<Passwords> listFromJson(const QJsonArray &rows);

    // The five text fields only: `id` and `creato` belong to the backend, `uid` is added
    // by whoever inserts.
    QJsonObject toJson() const;
    // toJson() with the `extra` column beside the five (null when there is no document),
    // for writers that store the whole entry.
    QJsonObject toJsonWithExtra() const;

    friend bool operator==(const Passwords &, const Passwords &) = default;
};

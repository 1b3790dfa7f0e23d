#pragma once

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

    // Throws RecordTypeError when a text field is missing, null or not a text, or when
    // `id` or `creato` has the wrong type. Other columns (`uid`, ...) are ignored.
    static Passwords fromJson(const QJsonObject &row);
    // All rows or nothing: one malformed row fails the whole list.
    static QList<Passwords> listFromJson(const QJsonArray &rows);

    // The five text fields only: `id` and `creato` belong to the backend, `uid` is added
    // by whoever inserts.
    QJsonObject toJson() const;

    friend bool operator==(const Passwords &, const Passwords &) = default;
};

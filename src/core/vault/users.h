#pragma once

#include <QJsonObject>
#include <QString>

// One user's preferences as the application keeps them, read from the `preferencies`
// row. The row's `dark` flag belongs to the theme and is not kept here.
struct Users
{
    QString color; // accent colour name
    bool first = true; // the first-use theme choice is still pending
    QString salt; // standard Base64 of the key-derivation salt

    // Throws RecordTypeError when `color`, `first` or `salt` is missing, null or of
    // another type, or when `id`, `creato` or `uid` is present with the wrong type.
    static Users fromJson(const QJsonObject &row);
    QJsonObject toJson() const;

    friend bool operator==(const Users &, const Users &) = default;
};

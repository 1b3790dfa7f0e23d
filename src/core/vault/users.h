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
    // Beside them, when the row has them: the dark theme, and the display name as the last
    // rename wrote it (the account's metadata holds the name itself).
    std::optional<bool> dark {};
    std::optional<QString> nome {};

    // Throws RecordTypeError when `color`, `first` or `salt` is missing, null or of
    // another type, or when `id`, `creato`, `uid`, `dark` or `nome` is present with the
    // wrong type.
    static Users fromJson(const QJsonObject &row);
    QJsonObject toJson() const;

    friend bool operator==(const Users &, const Users &) = default;
};

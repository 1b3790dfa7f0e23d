#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One change of the vault made while the backend did not answer, waiting in the device's
// copy to be sent. Its values are field texts, as the row's columns hold them: nothing in
// it is plain text.
struct PendingChange
{
    enum Kind { Add, Edit, Trash, Restore };

    qint64 seq = 0; // its place in the outbox, assigned when queued
    Kind kind = Add;
    // Add: the entry's client-made id, written into its document (`origin`), by which a
    // send whose answer was lost finds the entry stored instead of storing it twice.
    QString ref;
    // Edit, Trash, Restore: the row's id; below zero, the pending Add of that `seq`.
    std::optional<qint64> entry;
    // Edit: the row as it was when the change was made, the base of a merge.
    QJsonObject base;
    // Add, Edit: the five fields and `extra` as they are to be stored.
    QJsonObject values;
    // Trash: the time it went to the trash.
    QString when;
    // A send was started: the backend may have done it, its answer never came.
    bool sent = false;

    QJsonObject toJson() const;
    // None for anything that is not a change of this shape.
    static std::optional<PendingChange> fromJson(qint64 seq, const QJsonObject &object);

    friend bool operator==(const PendingChange &, const PendingChange &) = default;
};

#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

class BackendClient;

// Sends the changes the signed-in user made while the backend did not answer, in the
// order made, each exactly once, and merges each edit with what changed on the server
// since (entry_merge.h). Needs the vault unlocked: a merge compares plain fields.
//
// Once: an addition carries a client-made id in its document, and a send whose answer
// never came (marked before it leaves) is looked for by that id before it is sent again;
// an edit is written only while the row still has the change time it was made on, so a
// second send of one already stored finds the row changed and, comparing, nothing to do.
namespace outbox_sender {

struct Report
{
    int sent = 0;
    // What the user is told: a conflict kept on both sides, a change the server refused.
    QStringList notices;
    // Everything waiting was sent; false when the backend stopped answering meanwhile.
    bool finished = true;
    // A change could not be sent for a reason of this device (its fields do not open with
    // the keys held now): it and those after it wait on, nothing is dropped.
    bool blocked = false;
};

QCoro::Task<Report> send(BackendClient &client, QString masterPassword, QByteArray salt);

} // namespace outbox_sender

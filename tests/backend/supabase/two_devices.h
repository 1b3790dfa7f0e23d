#pragma once

#include "../../app/support/server_account.h"
#include "core/crypto/encryption_helper.h"

// One account on two devices of the fixture's server: the reader registered it, the
// writer signed in with its password; the keys of the master password for its salt are
// derived once, so the tests' encrypting and decrypting do not wait for them.
struct TwoDevices
{
    ServerAccount reader;
    ServerAccount writer;
    QByteArray salt;

    explicit TwoDevices(const QString &masterPassword)
    {
        reader.register_();
        runTask(writer.supa.signInWithEmailPassword(reader.email, reader.password));
        salt = reader.salt();
        EncryptionHelper::warmUpKeys(masterPassword, salt).waitForFinished();
    }
};

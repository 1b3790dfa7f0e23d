#pragma once

#include <QByteArray>
#include <QString>

class FieldCipher;

// The check value stored beside the salt: a field text of one fixed text under the keys
// of the master password and that salt. It is what a typed master password is checked
// against, so an empty vault refuses a wrong one as a full vault does.
namespace MasterPasswordVerifier {

// The fixed plain text. Changing it would make every stored check value refuse its
// right password: it is part of the stored format.
inline constexpr char plainText[] = "velandra-master-password-check";

// A new check value (fresh IV) under the shared key cache's keys for the pair.
QString make(const QString &masterPassword, const QByteArray &salt);
// A new check value under the keys `cipher` holds.
QString make(FieldCipher &cipher);

// Throws WrongMasterPasswordException for another password, InvalidCiphertextException
// for a value that is not a field text or that decrypts to anything but the fixed text.
void check(const QString &verifier, const QString &masterPassword, const QByteArray &salt);

} // namespace MasterPasswordVerifier

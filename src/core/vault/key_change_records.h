#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class DerivedKeys;
class FieldCipher;

// What the preferences row holds about a change of the master password (see
// docs/vault-format.md). Both are read from the backend, so reading never trusts them:
// anything malformed reads as none.

// A change started and not yet switched to: the new salt and the check value of the new
// master password under it (preferencies.rekey).
struct PendingKeyChange
{
    QByteArray salt;
    QString verifier;

    static std::optional<PendingKeyChange> fromText(const QString &text);
    QString toText() const;
};

// The keys of the master password before the last change, sealed under the keys after it
// (preferencies.previous): whoever holds the new keys can still read a row a device wrote
// under the old ones while the change was switching over.
struct PreviousKeys
{
    QByteArray salt; // the salt before the change
    std::shared_ptr<const DerivedKeys> keys; // its 600000-iteration keys

    // A v3 field text under the keys `sealer` holds.
    QString seal(FieldCipher &sealer) const;
    // None unless `text` opens under `opener`'s keys to a well-formed record.
    static std::optional<PreviousKeys> open(const QString &text, FieldCipher &opener);
};

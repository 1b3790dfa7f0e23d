#pragma once

#include "core/crypto/derived_keys.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

// The process-wide cache of derived keys behind EncryptionHelper, which documents the
// behaviour its callers see. It holds the keys of one (master password, salt) pair at a
// time, one set per iteration count, and knows the pair only by a keyed digest.
namespace KeyCache {

// `iterations` none selects the unversioned SHA-512 keys. Derives on the calling thread
// on a miss; throws std::invalid_argument for a count outside 1..10,000,000.
std::shared_ptr<const DerivedKeys> keysFor(
    const QString &masterPassword, const QByteArray &salt, std::optional<int> iterations);
// Keys derived by another process of this user for the pair (velandra-cli's agent),
// cached as if derived here.
void adopt(
    const QString &masterPassword, const QByteArray &salt, int iterations, std::shared_ptr<const DerivedKeys> keys);
// Derives on a worker; a running derivation of the same keys is shared, not repeated.
QFuture<void> warmUp(const QString &masterPassword, const QByteArray &salt, int iterations);
void clear();
quint64 generation();
quint64 derivationsStarted();

} // namespace KeyCache

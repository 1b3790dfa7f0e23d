#pragma once

#include "core/update/platform_update_info.h"

#include <QByteArray>
#include <QString>

// Releases are signed with Ed25519 over the SHA-256 digest of the archive's bytes (the
// 32 raw bytes), not over the bytes themselves: Ed25519 cannot be computed over a stream,
// and the digest lets the archive be hashed from disk in pieces instead of being held in
// memory whole. The manifest entry carries the digest in hex and the signature in Base64;
// the public key is a build setting, the raw 32 bytes in Base64.

// The SHA-256 of a file's bytes, read in pieces; empty when the file cannot be read.
QByteArray sha256OfFile(const QString &path);

// Verifies the archive at `archivePath` against the entry's digest and signature with
// `publicKeyBase64`. Throws UpdateFailure with the Italian reason when the entry carries
// no signature, the key is unusable, the archive cannot be read, its digest differs from
// the entry's or the signature does not verify; returns quietly when all holds.
void verifyReleaseArchive(const QString &archivePath, const PlatformUpdateInfo &entry, const QString &publicKeyBase64);

// The Italian texts of the refusals, for callers and tests that tell them apart.
namespace release_verification_messages {
inline const QString kUnsigned
    = QStringLiteral("Aggiornamento rifiutato: la versione offerta non è firmata e non può essere verificata.");
inline const QString kBadKey
    = QStringLiteral("Aggiornamento rifiutato: la chiave pubblica per la verifica non è valida.");
inline const QString kUnreadable = QStringLiteral("Aggiornamento rifiutato: impossibile leggere l'archivio scaricato.");
inline const QString kDigestMismatch
    = QStringLiteral("Aggiornamento rifiutato: l'archivio scaricato non corrisponde all'impronta SHA-256 attesa.");
inline const QString kBadSignature = QStringLiteral("Aggiornamento rifiutato: la firma dell'archivio non è valida.");
} // namespace release_verification_messages

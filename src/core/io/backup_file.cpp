/*
 * Writes entries as a password-encrypted text backup and reads them back. The password, with the
 * header's salt and iteration count, yields one set of keys that seals every field and, through a
 * derived key, signs all lines before the last. Reading goes from cheap to costly: readHeader
 * checks the layout without a password, then the keys are derived, the check line tests the
 * password, the MAC covers the content, and only then are the entries opened. The caller gets all
 * the entries or an exception, not a partial list.
 */
#include "core/io/backup_file.h"

#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/derived_keys.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_cipher.h"
#include "core/crypto/field_text.h"
#include "core/crypto/pbkdf2.h"
#include "core/crypto/secure_memory.h"
#include "core/io/import_error.h"
#include "core/vault/entry_extras.h"

#include <array>
#include <openssl/crypto.h>
#include <openssl/hmac.h>

namespace backup_file {
namespace {

constexpr QByteArrayView magic = "VELANDRA BACKUP ";
constexpr QByteArrayView kdfName = "pbkdf2-sha256";
constexpr QByteArrayView macPrefix = "mac ";
// The check line's plain text: decrypting it proves the password before anything else.
const QString checkText = QStringLiteral("Velandra");
// The file's MAC key is derived from the fields' MAC key for this purpose alone, so no
// field MAC can stand in for the file's.
constexpr QByteArrayView fileMacLabel = "velandra backup file mac";

using Mac = std::array<unsigned char, FieldFormat::macSize>;

ImportError damaged()
{
    return ImportError(QStringLiteral("Il file di backup è incompleto o danneggiato."));
}

ImportError notABackup()
{
    return ImportError(QStringLiteral("Il file non è un backup di Velandra."));
}

// The raw PBKDF2 output is wiped once the key object has been built from it, so the shared object
// is what the callers go on with.
std::shared_ptr<const DerivedKeys> deriveKeys(const QString &password, const QByteArray &salt, int iterations)
{
    QByteArray derived = pbkdf2Sha256Sync(password, salt, iterations);
    auto keys = std::make_shared<const DerivedKeys>(derived);
    wipeBytes(derived);
    return keys;
}

// Two HMAC-SHA256 steps: the first turns the fields' MAC key and the label into the file's key,
// the second signs the given bytes with it. HMAC writes a whole 32-byte digest into each array, so
// Mac must not be shorter. The derived key is wiped before returning.
Mac fileMac(const DerivedKeys &keys, QByteArrayView signedPart)
{
    Mac fileKey;
    unsigned int size = 0;
    HMAC(EVP_sha256(), keys.macKey(), DerivedKeys::keySize,
        reinterpret_cast<const unsigned char *>(fileMacLabel.data()), std::size_t(fileMacLabel.size()), fileKey.data(),
        &size);
    Mac mac;
    HMAC(EVP_sha256(), fileKey.data(), int(fileKey.size()), reinterpret_cast<const unsigned char *>(signedPart.data()),
        std::size_t(signedPart.size()), mac.data(), &size);
    wipeMemory(fileKey.data(), fileKey.size());
    return mac;
}

// A field text of the backup's own count, opened with the backup's keys.
QString open(FieldCipher &cipher, QByteArrayView text, int iterations)
{
    const FieldFormat::ParsedField field = FieldFormat::parse(QString::fromLatin1(text));
    // The keys were derived with the header's count, so a field that names another one cannot
    // belong to them. read turns the exception into the damaged-file error.
    if (field.iterations != iterations)
        throw InvalidCiphertextException();
    return cipher.open(field);
}

// The lines of a file, each without its "\n"; the file must end with one.
QList<QByteArrayView> linesOf(QByteArrayView bytes)
{
    // This check also keeps the loop below sound: with a final line feed, indexOf finds an end for
    // every start. "a\nb\n" gives "a" and "b", with no empty line after them. The views point into
    // `bytes`, which must outlive them.
    if (!bytes.endsWith('\n'))
        throw damaged();
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        lines.append(bytes.sliced(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Accepts 1 to max; `max` must fit in an int, as the result is narrowed to one. A leading "+" or
// zero is refused although it would parse, so "07" counts as damage, not as 7.
int positiveNumber(QByteArrayView text, qint64 max)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 1 || value > max || text.startsWith('+') || text.startsWith('0'))
        throw damaged();
    return int(value);
}

qsizetype entryCount(QByteArrayView line)
{
    // Zero needs its own case because positiveNumber refuses it, and a backup of an empty vault is
    // valid.
    if (line == "entries 0")
        return 0;
    if (!line.startsWith("entries "))
        throw damaged();
    return positiveNumber(line.sliced(8), maxEntries);
}

} // namespace

bool looksLikeBackup(QByteArrayView bytes)
{
    return bytes.startsWith(magic);
}

QByteArray write(const QList<Passwords> &entries, const QString &password, int iterations)
{
    // Each file gets a salt of its own, stored in the kdf line so that read can derive the same
    // keys.
    const QByteArray salt = EncryptionHelper::generateSalt();
    const std::shared_ptr<const DerivedKeys> keys = deriveKeys(password, salt, iterations);
    FieldCipher cipher;
    cipher.useKeys(keys);

    QByteArray out;
    out += magic;
    out += QByteArray::number(formatVersion) + '\n';
    out += "kdf " + kdfName.toByteArray() + ' ' + QByteArray::number(iterations) + ' ' + salt.toBase64() + '\n';
    out += "check " + cipher.sealText(checkText, iterations).toLatin1() + '\n';
    out += "entries " + QByteArray::number(entries.size()) + '\n';
    for (const Passwords &entry : entries) {
        // This order is the file's column order; read assigns its columns through the same
        // sequence, so the two arrays must change together.
        const QString *fields[] = {&entry.provider, &entry.username, &entry.password, &entry.notes, &entry.category};
        for (int i = 0; i < 5; ++i) {
            if (i > 0)
                out += '\t';
            out += cipher.sealText(*fields[i], iterations).toLatin1();
        }
        // The times the entry has here travel as its original ones, unless it came with some.
        EntryExtras extras = entry.extras;
        if (extras.created.isEmpty())
            extras.created = entry.creato.value_or(QString());
        if (extras.modified.isEmpty())
            extras.modified = entry.modificato.value_or(QString());
        QString document = entry_document_json::write(extras);
        out += '\t' + cipher.sealText(document, iterations).toLatin1() + '\n';
        wipeText(document);
    }
    // Taken over everything written so far, header and last entry's line feed included; read has
    // to sign exactly the same bytes.
    const Mac mac = fileMac(*keys, out);
    out += macPrefix;
    // fromRawData does not copy: the temporary only borrows `mac`, which is still alive while
    // toBase64 runs.
    out += QByteArray::fromRawData(reinterpret_cast<const char *>(mac.data()), mac.size()).toBase64() + '\n';
    return out;
}

Header readHeader(QByteArrayView bytes)
{
    // The magic comes before the size limit, so a large file of another kind is reported as no
    // backup rather than as too large.
    if (!looksLikeBackup(bytes))
        throw notABackup();
    if (bytes.size() > maxFileBytes)
        throw ImportError::tooLarge(maxFileBytes);
    const qsizetype firstBreak = bytes.indexOf('\n');
    if (firstBreak < 0)
        throw damaged();

    Header header;
    // The version is read from the first line alone, before the rest is split or checked. A newer
    // format may lay out its other lines differently, and the user should then be told to update,
    // not that the file is damaged.
    header.version = positiveNumber(bytes.sliced(magic.size(), firstBreak - magic.size()), 1'000'000);
    if (header.version > formatVersion)
        throw ImportError(QStringLiteral("Questo backup è di una versione più recente di Velandra (formato %1): "
                                         "aggiorna l'app per leggerlo.")
                              .arg(header.version));
    const QList<QByteArrayView> lines = linesOf(bytes);
    // Five lines are the least a file can have, that of a backup with no entries. The check also
    // makes the fixed positions 1 to 3 below valid.
    if (lines.size() < 5)
        throw damaged();
    // A doubled or trailing space yields an extra empty part, so the count of four refuses it.
    const QList<QByteArray> kdf = lines.at(1).toByteArray().split(' ');
    if (kdf.size() != 4 || kdf.at(0) != "kdf" || kdf.at(1) != kdfName)
        throw damaged();
    header.iterations = positiveNumber(kdf.at(2), FieldFormat::maxIterations);
    FieldFormat::Bytes salt;
    if (!FieldFormat::decodeBase64(QString::fromLatin1(kdf.at(3)), salt) || salt.size() != 16)
        throw damaged();
    header.salt = QByteArray(reinterpret_cast<const char *>(salt.data()), salt.size());
    header.entries = entryCount(lines.at(3));
    // magic, kdf, check, entries, the entries, mac
    if (lines.size() != header.entries + 5 || !lines.at(2).startsWith("check ") || !lines.back().startsWith(macPrefix))
        throw damaged();
    return header;
}

QList<Passwords> read(QByteArrayView bytes, const QString &password)
{
    const Header header = readHeader(bytes);
    const QList<QByteArrayView> lines = linesOf(bytes);
    const std::shared_ptr<const DerivedKeys> keys = deriveKeys(password, header.salt, header.iterations);
    FieldCipher cipher;
    cipher.useKeys(keys);

    try {
        // The check line is opened before the MAC is compared because a wrong password gives wrong
        // keys, and the MAC would then fail too and report a modified file. sliced(6) skips "check
        // ".
        if (open(cipher, lines.at(2).sliced(6), header.iterations) != checkText)
            throw WrongMasterPasswordException();
    } catch (const WrongMasterPasswordException &) {
        throw ImportError(QStringLiteral("Password del backup errata."));
    } catch (const std::exception &) {
        throw damaged();
    }

    FieldFormat::Bytes storedMac;
    const QByteArrayView macLine = lines.back();
    // The signed part ends where the MAC line begins: the whole size less that line and its line
    // feed. For 1000 bytes with a 48-byte last line, the first 951 are signed.
    const qsizetype signedSize = bytes.size() - macLine.size() - 1;
    if (!FieldFormat::decodeBase64(QString::fromLatin1(macLine.sliced(macPrefix.size())), storedMac)
        || storedMac.size() != FieldFormat::macSize)
        throw damaged();
    const Mac mac = fileMac(*keys, bytes.first(signedSize));
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
    if (CRYPTO_memcmp(mac.data(), storedMac.data(), mac.size()) != 0)
        throw ImportError(QStringLiteral("Il file di backup è stato modificato: non viene importato nulla."));

    QList<Passwords> entries;
    entries.reserve(header.entries);
    try {
        // Version 1 has the five fields; version 2 the extra document after them.
        const qsizetype columns = header.version == 1 ? 5 : 6;
        for (qsizetype i = 0; i < header.entries; ++i) {
            const QList<QByteArray> fields = lines.at(4 + i).toByteArray().split('\t');
            if (fields.size() != columns)
                throw InvalidCiphertextException();
            Passwords entry;
            QString *plain[] = {&entry.provider, &entry.username, &entry.password, &entry.notes, &entry.category};
            for (int f = 0; f < 5; ++f)
                *plain[f] = open(cipher, fields.at(f), header.iterations);
            if (columns == 6) {
                QString document = open(cipher, fields.at(5), header.iterations);
                entry.extras = entry_document_json::read(document);
                wipeText(document);
            }
            entries.append(std::move(entry));
        }
    } catch (const std::exception &) {
        // Past a matching MAC only another writer's mistake can get here.
        throw damaged();
    }
    return entries;
}

} // namespace backup_file

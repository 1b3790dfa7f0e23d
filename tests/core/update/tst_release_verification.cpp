/*
 * Runs verifyReleaseArchive on an archive written to a temporary folder, using signing keys that
 * belong to the test. Most rows start from a correctly signed entry and spoil one thing, then name
 * the message expected, with an empty one meaning the archive is accepted. The signature covers
 * the SHA-256 digest and the digest covers the archive, so the table breaks each link in turn.
 * initTestCase must have written the file before a row can run.
 */
#include "core/config/build_config.h"
#include "core/update/release_verification.h"
#include "core/update/update_failure.h"
#include "release_signing.h"

#include <QTemporaryDir>
#include <QTest>

namespace m = release_verification_messages;

namespace {

const QByteArray kArchive = QByteArray("PK\x03\x04 a release archive ", 24).repeated(1000);

// Returns an empty string when the verification passes, so accepted and refused rows share one
// comparison.
QString verificationFailure(const QString &path, const PlatformUpdateInfo &entry, const QString &key)
{
    try {
        verifyReleaseArchive(path, entry, key);
        return QString();
    } catch (const UpdateFailure &failure) {
        return failure.message();
    }
}

} // namespace

class TestReleaseVerification : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ThrowAwaySigningKey m_key;
    // Makes signatures that are valid in themselves, but its public key is never given to the
    // verification.
    ThrowAwaySigningKey m_otherKey;
    QString m_archivePath;

private slots:
    void initTestCase()
    {
        m_archivePath = m_dir.filePath(QStringLiteral("update.zip"));
        // The destructor closes the file at the end of this method, which puts the buffered bytes
        // on disk before the tests read them.
        QFile file(m_archivePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kArchive);
    }

    void verify_data()
    {
        QTest::addColumn<PlatformUpdateInfo>("entry");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("failure");

        const PlatformUpdateInfo good = m_key.signedEntry(kArchive, "2.0.0", "u");
        const QString key = m_key.publicKeyBase64();
        QTest::newRow("signed by the key") << good << key << QString();
        // The case of the hex digits must matter neither to the digest comparison nor to the
        // signature check.
        QTest::newRow("digest in upper case")
            << PlatformUpdateInfo {good.version, good.url, good.notes, good.sha256.toUpper(), good.signature} << key
            << QString();

        PlatformUpdateInfo unsignedEntry = good;
        unsignedEntry.signature.clear();
        QTest::newRow("no signature") << unsignedEntry << key << m::kUnsigned;
        PlatformUpdateInfo noDigest = good;
        noDigest.sha256.clear();
        QTest::newRow("no digest") << noDigest << key << m::kUnsigned;

        QTest::newRow("signed by another key")
            << m_otherKey.signedEntry(kArchive, "2.0.0", "u") << key << m::kBadSignature;
        // A manifest naming another archive with a valid signature of it: the digest differs.
        QTest::newRow("entry of another archive")
            << m_key.signedEntry(kArchive + "x", "2.0.0", "u") << key << m::kDigestMismatch;
        // The manifest's digest swapped for the real one, the signature left: the signature
        // does not cover this archive.
        PlatformUpdateInfo swapped = m_key.signedEntry(kArchive + "x", "2.0.0", "u");
        swapped.sha256 = good.sha256;
        QTest::newRow("signature of another archive") << swapped << key << m::kBadSignature;
        // Signed over the bytes instead of the digest.
        PlatformUpdateInfo overBytes = good;
        // The right key signs here, but over the archive itself, so the signature must still fail.
        overBytes.signature = QString::fromLatin1(m_key.sign(kArchive).toBase64());
        QTest::newRow("signature over the bytes") << overBytes << key << m::kBadSignature;

        PlatformUpdateInfo badBase64 = good;
        // The length stays the same, but "!" is not in the Base64 alphabet.
        badBase64.signature = good.signature.chopped(2) + "!=";
        QTest::newRow("signature not Base64") << badBase64 << key << m::kBadSignature;
        PlatformUpdateInfo shortSignature = good;
        // This decodes properly but is one byte short of an Ed25519 signature, which has 64.
        shortSignature.signature = QString::fromLatin1(QByteArray(63, 'a').toBase64());
        QTest::newRow("signature of 63 bytes") << shortSignature << key << m::kBadSignature;
        PlatformUpdateInfo shortDigest = good;
        // Two hex digits are one byte, leaving 31 of 32. The failure is a bad signature and not a
        // mismatch, so this is caught before the archive's digest is compared.
        shortDigest.sha256.chop(2);
        QTest::newRow("digest too short") << shortDigest << key << m::kBadSignature;

        QTest::newRow("empty key") << good << QString() << m::kBadKey;
        // An Ed25519 public key has 32 bytes. The entry itself is good, so the message must blame
        // the key.
        QTest::newRow("key of 31 bytes") << good << QString::fromLatin1(QByteArray(31, 'k').toBase64()) << m::kBadKey;
    }

    void verify()
    {
        QFETCH(PlatformUpdateInfo, entry);
        QFETCH(QString, key);
        QFETCH(QString, failure);
        QCOMPARE(verificationFailure(m_archivePath, entry, key), failure);
    }

    void aMissingArchiveIsRefused()
    {
        const PlatformUpdateInfo good = m_key.signedEntry(kArchive, "2.0.0", "u");
        // Entry and key are both valid, which leaves the absent file as the only reason to fail.
        QCOMPARE(verificationFailure(m_dir.filePath("none.zip"), good, m_key.publicKeyBase64()), m::kUnreadable);
    }

    // The default build trusts the project's own key, which is a valid Ed25519 key.
    void theCompiledKeyIsUsable()
    {
        // Only the decoded length is checked here, not whether the key matches a signature.
        const QByteArray raw = QByteArray::fromBase64(BuildConfig::compiledDefaults().updatePublicKey.toLatin1());
        QCOMPARE(raw.size(), 32);
    }
};

QTEST_GUILESS_MAIN(TestReleaseVerification)
#include "tst_release_verification.moc"

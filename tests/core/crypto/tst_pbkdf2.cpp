/*
 * Checks the PBKDF2-HMAC-SHA256 code against two independent references: published vectors and
 * OpenSSL. The data functions fill the rows, and the test of the same name runs once for each. The
 * raw-byte function, the one taking a QString and the one returning a future are covered, and the
 * last test shows how a bad count is reported by a direct call and through a future.
 */
#include "core/crypto/pbkdf2.h"

#include <QRandomGenerator>
#include <QTest>

#include <openssl/evp.h>
#include <stdexcept>

namespace {

QByteArray opensslPbkdf2(const QByteArray &password, const QByteArray &salt, int iterations)
{
    // 64 bytes is two SHA-256 outputs, so the second derived block is compared as well as the
    // first.
    QByteArray out(64, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
        reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations, EVP_sha256(),
        int(out.size()), reinterpret_cast<unsigned char *>(out.data()));
    // A failed call gives an empty array, which matchesOpenSsl() rejects before it compares.
    return ok == 1 ? out : QByteArray();
}

QByteArray randomBytes(QRandomGenerator &random, int size)
{
    // The bytes start out undefined; the loop below writes each one. A size of 0 gives an empty
    // salt and draws nothing from the generator.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

class TestPbkdf2 : public QObject
{
    Q_OBJECT

private slots:
    // RFC 7914 section 11, the two PBKDF2-HMAC-SHA256 vectors with dkLen = 64.
    void rfc7914Vectors_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("expectedHex");
        QTest::newRow("passwd/salt c=1") << QByteArray("passwd") << QByteArray("salt") << 1
                                         << QByteArray(
                                                "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                                "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
        QTest::newRow("Password/NaCl c=80000")
            << QByteArray("Password") << QByteArray("NaCl") << 80000
            << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                          "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
    }

    void rfc7914Vectors()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, expectedHex);
        QCOMPARE(pbkdf2HmacSha256(password, salt, iterations).toHex(), expectedHex);
        // Both passwords are ASCII, so the QString turns into the same bytes in UTF-8 and the two
        // functions must agree.
        QCOMPARE(pbkdf2Sha256Sync(QString::fromLatin1(password), salt, iterations).toHex(), expectedHex);
    }

    // Ours against OpenSSL's PKCS5_PBKDF2_HMAC on random inputs. Passwords cover the
    // empty one, ASCII, multi-byte UTF-8 and keys longer than the 64-byte HMAC block
    // (which HMAC hashes first); salts cover empty, the 16 bytes of a real salt and long.
    void matchesOpenSsl_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");

        // The fixed seed gives the same rows on each run, so a failure can be repeated. The draws
        // form one sequence: adding or skipping a row changes the random values of the rows after
        // it.
        QRandomGenerator random(20240501);
        const QString passwords[] = {
            QString(), QStringLiteral("correct horse battery staple"), QStringLiteral("pàsswörd-€-日本語-😀"),
            QString(40, QChar(0x00e8)), // 80 UTF-8 bytes: longer than one HMAC block
            QString(64, u'k'), // exactly one block
        };
        // Paired with the passwords by index, so the empty password meets the empty salt and the
        // 80-byte password the 100-byte salt.
        const int saltSizes[] = {0, 16, 16, 100, 16};
        const int counts[] = {1, 2, 1000, 210000, 600000};
        int row = 0;
        for (int count : counts) {
            for (int i = 0; i < 5; ++i) {
                // The costly counts run on a few rows only: the work per iteration is the
                // same, so the cheap counts already cover the input shapes.
                if (count >= 210000 && (i + count / 1000) % 3 != 0)
                    continue;
                // 210 and 600 are both multiples of 3, so the two costly counts run for i = 0 and
                // 3 only. With 15 rows from the cheap counts, this loop makes rows 0 to 18.
                QTest::addRow("%d: count %d, password %d, salt %d bytes", row++, count, i, saltSizes[i])
                    << passwords[i] << randomBytes(random, saltSizes[i]) << count;
            }
        }
        // The upper limit of bounded() is exclusive: 1 to 89 characters, salts of 1 to 39 bytes
        // and counts of 1 to 2999. Characters stop below 0xd800, where surrogates begin, so no
        // unpaired one can spoil the conversion to UTF-8.
        for (int i = 0; i < 6; ++i) {
            QString password;
            const int length = int(random.bounded(1, 90));
            for (int c = 0; c < length; ++c)
                password.append(QChar(char16_t(random.bounded(0x20, 0xd7ff))));
            QTest::addRow("%d: random text of %d characters", row++, length)
                << password << randomBytes(random, int(random.bounded(1, 40))) << int(random.bounded(1, 3000));
        }
    }

    void matchesOpenSsl()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        const QByteArray expected = opensslPbkdf2(password.toUtf8(), salt, iterations);
        // Without this, a failure inside OpenSSL would show up as a wrong result of the code under
        // test.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(pbkdf2Sha256Sync(password, salt, iterations).toHex(), expected.toHex());
    }

    void workerYieldsTheSameBytes()
    {
        const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        QFuture<QByteArray> future = derivePbkdf2Sha256(QStringLiteral("master"), salt, 5000);
        // result() blocks until the derivation is done.
        QCOMPARE(future.result(), pbkdf2Sha256Sync(QStringLiteral("master"), salt, 5000));
    }

    void refusesCountsBelowOne()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pbkdf2HmacSha256("p", "s", 0));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pbkdf2HmacSha256("p", "s", -5));
        // The call itself must return normally even for a bad count; the exception is stored in
        // the future and comes out when it is waited for.
        QFuture<QByteArray> failed = derivePbkdf2Sha256(QStringLiteral("p"), "s", 0);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, failed.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(TestPbkdf2)
#include "tst_pbkdf2.moc"

/*
 * Checks time-based codes and the Base32 coding beneath them against published vectors, the
 * oathtool program and the code's own inverse. Codes are compared with the RFC 6238 table and with
 * oathtool's output for random secrets, and the seconds-left count with fixed rows. Base32 is
 * decoded, refused and encoded in tests of its own, yet the oathtool comparison depends on
 * encodeBase32 too, since the secret reaches the tool in that form.
 */
#include "core/otp/base32.h"
#include "core/otp/totp.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

Q_DECLARE_METATYPE(OtpAlgorithm)

namespace {

// The seeds of RFC 6238 Appendix B: the ASCII digits repeated to the hash's own length.
QByteArray rfcSeed(OtpAlgorithm algorithm)
{
    const int length = algorithm == OtpAlgorithm::Sha1 ? 20 : algorithm == OtpAlgorithm::Sha256 ? 32 : 64;
    QByteArray seed;
    // Whole blocks of ten are added and the excess is cut: for SHA-256 the seed grows to 40 bytes
    // and keeps 32, ending in "12".
    while (seed.size() < length)
        seed += "1234567890";
    return seed.left(length);
}

TotpParameters parameters(QByteArray secret, OtpAlgorithm algorithm, int digits, int period)
{
    TotpParameters p;
    p.secret = std::move(secret);
    p.algorithm = algorithm;
    p.digits = digits;
    p.period = period;
    return p;
}

} // namespace

class TestTotp : public QObject
{
    Q_OBJECT

private slots:
    // RFC 6238 Appendix B, every row of the table (8 digits, 30 s).
    void rfc6238Vectors_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<OtpAlgorithm>("algorithm");
        QTest::addColumn<QString>("code");
        const struct
        {
            // Seconds since 1970. The last row, 20000000000, does not fit 32 bits, which is why
            // the column is qint64.
            qint64 time;
            const char *sha1, *sha256, *sha512;
        } rows[] = {
            {59, "94287082", "46119246", "90693936"},
            {1111111109, "07081804", "68084774", "25091201"},
            {1111111111, "14050471", "67062674", "99943326"},
            {1234567890, "89005924", "91819424", "93441116"},
            {2000000000, "69279037", "90698825", "38618901"},
            {20000000000, "65353130", "77737706", "47863826"},
        };
        for (const auto &row : rows) {
            QTest::addRow("SHA1 %lld", row.time) << row.time << OtpAlgorithm::Sha1 << row.sha1;
            QTest::addRow("SHA256 %lld", row.time) << row.time << OtpAlgorithm::Sha256 << row.sha256;
            QTest::addRow("SHA512 %lld", row.time) << row.time << OtpAlgorithm::Sha512 << row.sha512;
        }
    }

    void rfc6238Vectors()
    {
        QFETCH(qint64, time);
        QFETCH(OtpAlgorithm, algorithm);
        // Codes are compared as text because leading zeros count: at 1111111109 the SHA1 code is
        // 07081804.
        QTEST(totpCode(parameters(rfcSeed(algorithm), algorithm, 8, 30), time), "code");
    }

    // An independent implementation agrees on random secrets, every algorithm and digit
    // count, odd periods and times around a step's edge.
    void agreesWithOathtool()
    {
        const QString oathtool = QStandardPaths::findExecutable(QStringLiteral("oathtool"));
        QVERIFY2(!oathtool.isEmpty(), "oathtool is installed by scripts/setup-deps");
        // A fixed seed gives the same secrets and times on each run, so a mismatch can be
        // reproduced.
        QRandomGenerator random(6238);
        const struct
        {
            OtpAlgorithm algorithm;
            const char *mode;
        } algorithms[]
            = {{OtpAlgorithm::Sha1, "SHA1"}, {OtpAlgorithm::Sha256, "SHA256"}, {OtpAlgorithm::Sha512, "SHA512"}};
        for (const auto &[algorithm, mode] : algorithms) {
            for (int digits = 6; digits <= 8; ++digits) {
                for (const int period : {30, 60, 7}) {
                    // Between 10 and 39 bytes, since bounded(30) gives 0 to 29. The array starts
                    // uninitialized, so the loop after it must write every byte.
                    QByteArray secret(10 + int(random.bounded(30)), Qt::Uninitialized);
                    for (char &byte : secret)
                        byte = char(random.bounded(256));
                    const qint64 time = 1700000000 + qint64(random.bounded(100000)) * period - 1;
                    QProcess tool;
                    tool.start(oathtool,
                        {QStringLiteral("--totp=%1").arg(QLatin1String(mode)), QStringLiteral("--base32"),
                            QStringLiteral("--digits=%1").arg(digits),
                            QStringLiteral("--time-step-size=%1s").arg(period), QStringLiteral("--now=@%1").arg(time),
                            encodeBase32(secret)});
                    // False when the tool could not start or ran past the time limit; the exit
                    // code and output mean something only after this.
                    QVERIFY(tool.waitForFinished());
                    QCOMPARE(tool.exitCode(), 0);
                    QCOMPARE(totpCode(parameters(secret, algorithm, digits, period), time),
                        QString::fromLatin1(tool.readAllStandardOutput()).trimmed());
                }
            }
        }
    }

    void secondsLeft_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("left");
        // The count runs from the full period down to 1: 1200 is a multiple of 30 and gives 30,
        // 1229 is 29 seconds into its step and gives 1, and 15 is one second into a step of 7 and
        // gives 6.
        QTest::newRow("start of a step") << 30 << qint64(1200) << 30;
        QTest::newRow("last second of a step") << 30 << qint64(1229) << 1;
        QTest::newRow("odd period") << 7 << qint64(15) << 6;
        // A time before the epoch gives the same 30 as time 0 would; subtracting the plain C++
        // remainder of -5 would give 35.
        QTest::newRow("before 1970 the first step") << 30 << qint64(-5) << 30;
    }

    void secondsLeft()
    {
        QFETCH(int, period);
        QFETCH(qint64, time);
        QTEST(totpSecondsLeft(period, time), "left");
    }

    // RFC 4648 section 10, upper case and the forms people paste.
    void decodesBase32_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("f") << "MY======" << QByteArray("f");
        QTest::newRow("fo") << "MZXQ====" << QByteArray("fo");
        QTest::newRow("foo") << "MZXW6===" << QByteArray("foo");
        QTest::newRow("foob") << "MZXW6YQ=" << QByteArray("foob");
        QTest::newRow("fooba") << "MZXW6YTB" << QByteArray("fooba");
        QTest::newRow("foobar") << "MZXW6YTBOI======" << QByteArray("foobar");
        QTest::newRow("no padding") << "MZXW6YTBOI" << QByteArray("foobar");
        QTest::newRow("lower case in groups") << "mzxw 6ytb oi" << QByteArray("foobar");
        QTest::newRow("leftover bits dropped") << "MZXW6YTBOJ" << QByteArray("foobar");
    }

    void decodesBase32()
    {
        QFETCH(QString, text);
        QTEST(decodeBase32(text).value_or("(none)"), "bytes");
    }

    void refusesWhatIsNotBase32_data()
    {
        QTest::addColumn<QString>("text");
        // A single M holds 5 bits, less than a byte; 1 and 8 are outside the Base32 alphabet;
        // padding may only end the text.
        for (const char *text : {"", "   ", "====", "M", "MZXW1YTB", "MZXW8YTB", "MZXW-6YTB", "MZ==XW6", "MZXW6YTBÖI",
                 "\xef\xbc\xad\xef\xbc\xba"}) // the last: full-width "MZ"
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    void refusesWhatIsNotBase32()
    {
        QFETCH(QString, text);
        QVERIFY(!decodeBase32(text));
    }

    void encodesWhatItDecodes()
    {
        QRandomGenerator random(4648);
        for (int length = 1; length <= 41; ++length) {
            QByteArray bytes(length, Qt::Uninitialized);
            for (char &byte : bytes)
                byte = char(random.bounded(256));
            const QString text = encodeBase32(bytes);
            // Rounds up to whole characters of 5 bits, with no padding: 1 byte gives 12 / 5 = 2, 5
            // bytes give 44 / 5 = 8.
            QCOMPARE(text.size(), (length * 8 + 4) / 5);
            QCOMPARE(decodeBase32(text.toLower()).value_or(""), bytes);
        }
    }
};

QTEST_GUILESS_MAIN(TestTotp)
#include "tst_totp.moc"

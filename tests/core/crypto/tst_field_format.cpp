/*
 * Pins down the text form of an encrypted field and the ways reading it can fail. A v3 text has
 * five parts split by colons: tag, iteration count, then IV, ciphertext and MAC in Base64; v2 has
 * a tag but no count, and the unversioned form has just the last three parts. The tests encrypt
 * with EncryptionHelper, alter the text and decrypt it, or feed it texts built by
 * IndependentWriter. A bad shape must give InvalidCiphertextException, a failed MAC or bad padding
 * WrongMasterPasswordException, and undecodable plain bytes PlainTextEncodingException.
 */
#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "independent_writer.h"

#include <QTest>

#include <optional>

namespace {

// The ä makes this 17 characters but 18 UTF-8 bytes, so keys derived from another encoding would
// not match those of IndependentWriter, which is handed the UTF-8 bytes.
const QString kMaster = QStringLiteral("Master-pässword 1");
const QByteArray kSalt = QByteArray::fromHex("8f3a0c1d2e4b5a69788796a5b4c3d2e1");

// split() keeps empty parts by default, so a text with an empty field still shows its full number
// of parts.
QStringList partsOf(const QString &text)
{
    return text.split(u':');
}

} // namespace

class TestFieldFormat : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. Keys are cached for one password and salt pair at a time,
    // so a test that uses another pair makes the next use of this one derive again.
    void initTestCase() { EncryptionHelper::warmUpKeys(kMaster, kSalt).waitForFinished(); }

    void exceptionMessagesAreFixed()
    {
        // One text serves both a wrong password and altered data, so the message does not tell
        // them apart. QCOMPARE compares C strings by content, not by pointer.
        QCOMPARE(WrongMasterPasswordException().what(), "Master password errata o dato manomesso.");
        QCOMPARE(InvalidCiphertextException().what(), "Formato del messaggio cifrato non valido.");
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << QString();
        // 15 bytes leave room for one byte of padding and stay in one block; the 16 bytes of the
        // next row fill theirs, so a whole block of padding follows.
        QTest::newRow("15 bytes") << QStringLiteral("fifteen bytes!!");
        QTest::newRow("16 bytes gains a block") << QStringLiteral("sixteen bytes!!!");
        QTest::newRow("non-ASCII") << QStringLiteral("pàsswörd € 日本語 😀");
        // A UTF-8 decoder that drops an initial byte-order mark would give back "text" and fail
        // this row.
        QTest::newRow("leading byte-order mark") << QStringLiteral("\uFEFFtext");
        // The explicit length of 5 is needed: without it fromUtf16() would stop at the NUL and
        // leave just "a".
        QTest::newRow("embedded NUL and colon") << QString::fromUtf16(u"a\0b:c", 5);
        QTest::newRow("long notes") << QString(1000, u'n');
    }

    void roundTrip()
    {
        QFETCH(QString, plain);
        const QString text = EncryptionHelper::encryptData(plain, kMaster, kSalt);
        QCOMPARE(EncryptionHelper::decryptData(text, kMaster, kSalt), plain);

        const QStringList parts = partsOf(text);
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts[0], QStringLiteral("v3"));
        QCOMPARE(parts[1], QStringLiteral("600000"));
        QCOMPARE(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
        const qsizetype utf8Size = plain.toUtf8().size();
        // Padding adds 1 to 16 bytes, so the size is the next multiple of 16 above the UTF-8 size:
        // 0 and 15 bytes give 16, 16 bytes give 32. It counts bytes, not characters.
        QCOMPARE(QByteArray::fromBase64(parts[3].toLatin1()).size(), 16 * (utf8Size / 16 + 1));
        QCOMPARE(QByteArray::fromBase64(parts[4].toLatin1()).size(), 32);
        QVERIFY(!EncryptionHelper::needsReEncryption(text));
    }

    void tenBytesMakeA104CharacterText()
    {
        // "v3:600000:" is 10 characters, the 16-byte IV and the one 16-byte block are 24 each in
        // Base64, the 32-byte MAC is 44, and two more colons make 104. An empty text is padded to
        // one block as well, so its length is the same.
        QCOMPARE(EncryptionHelper::encryptData(QStringLiteral("0123456789"), kMaster, kSalt).size(), 104);
        QCOMPARE(EncryptionHelper::encryptData(QString(), kMaster, kSalt).size(), 104);
    }

    void everyEncryptionHasAFreshIv()
    {
        const QString first = EncryptionHelper::encryptData(QStringLiteral("same"), kMaster, kSalt);
        const QString second = EncryptionHelper::encryptData(QStringLiteral("same"), kMaster, kSalt);
        // Password, salt and text are equal, so only a new IV for each call can make these parts
        // differ.
        QVERIFY(partsOf(first)[2] != partsOf(second)[2]);
        QCOMPARE(EncryptionHelper::decryptData(second, kMaster, kSalt), QStringLiteral("same"));
    }

    void wrongPasswordOrSaltIsNeverGarbage()
    {
        const QString text = EncryptionHelper::encryptData(QStringLiteral("secret"), kMaster, kSalt);
        // Only the case of the first letter differs.
        QVERIFY_THROWS_EXCEPTION(WrongMasterPasswordException,
            EncryptionHelper::decryptData(text, QStringLiteral("master-pässword 1"), kSalt));
        QByteArray otherSalt = kSalt;
        // Flips the lowest bit of the first byte, 0x8f to 0x8e: one bit of salt is enough to fail
        // the MAC.
        otherSalt[0] = char(otherSalt[0] ^ 1);
        QVERIFY_THROWS_EXCEPTION(WrongMasterPasswordException, EncryptionHelper::decryptData(text, kMaster, otherSalt));
        // The unversioned form must report a wrong password the same way, though it has no tag or
        // count.
        const QString old = IndependentWriter::unversioned("secret", kMaster.toUtf8(), kSalt);
        QVERIFY_THROWS_EXCEPTION(
            WrongMasterPasswordException, EncryptionHelper::decryptData(old, QStringLiteral("other"), kSalt));
    }

    // Any change to IV, ciphertext or MAC is caught by the MAC, before padding is looked at.
    void tamperingFailsTheMac_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("position");
        QTest::newRow("iv first character") << 2 << 0;
        QTest::newRow("ciphertext first character") << 3 << 0;
        // Four Base64 characters hold three bytes, so character 30 covers parts of bytes 22 and
        // 23, inside the second block (bytes 16 to 31).
        QTest::newRow("ciphertext last block") << 3 << 30;
        QTest::newRow("mac middle character") << 4 << 20;
    }

    void tamperingFailsTheMac()
    {
        QFETCH(int, part);
        QFETCH(int, position);
        QStringList parts
            = partsOf(EncryptionHelper::encryptData(QStringLiteral("a text of two blocks!"), kMaster, kSalt));
        QChar &c = parts[part][position];
        // The new character always differs from the old one and is still legal Base64, and no
        // position used is next to the padding. The text therefore stays well formed and reaches
        // the MAC check instead of failing as malformed.
        c = c == u'A' ? u'B' : u'A';
        QVERIFY_THROWS_EXCEPTION(
            WrongMasterPasswordException, EncryptionHelper::decryptData(parts.join(u':'), kMaster, kSalt));
    }

    void macOfAnotherLengthIsAMismatch()
    {
        QStringList parts = partsOf(EncryptionHelper::encryptData(QStringLiteral("x"), kMaster, kSalt));
        // 31 bytes also encode to 44 characters, so the length shows only after decoding. It must
        // count as a mismatch, not as a malformed text.
        parts[4] = QString::fromLatin1(QByteArray::fromBase64(parts[4].toLatin1()).left(31).toBase64());
        QVERIFY_THROWS_EXCEPTION(
            WrongMasterPasswordException, EncryptionHelper::decryptData(parts.join(u':'), kMaster, kSalt));
    }

    // A good MAC over bad padding: only a writer with the right keys can make one.
    void badPaddingUnderAGoodMac_data()
    {
        QTest::addColumn<QByteArray>("block");
        // A padding length must be 1 to 16, so 0 and 17 are just outside the range. In the third
        // row the last byte announces three bytes of 3, but the first of them is 2.
        QTest::newRow("last byte 0") << QByteArray(15, 'a') + QByteArray(1, '\0');
        QTest::newRow("last byte 17") << QByteArray(15, 'a') + QByteArray(1, '\x11');
        QTest::newRow("inconsistent run") << QByteArray(13, 'a') + QByteArray("\x02\x03\x03");
    }

    void badPaddingUnderAGoodMac()
    {
        QFETCH(QByteArray, block);
        // The count here must equal the one in the "v3:1000:" prefix. With different counts the
        // MAC would fail with the same exception, and the test would pass without reaching the
        // padding.
        const QByteArray keys = IndependentWriter::pbkdf2Keys(kMaster.toUtf8(), kSalt, 1000);
        const QString text
            = QStringLiteral("v3:1000:") + IndependentWriter::sealedParts(keys, QByteArray(16, '\x07'), block, false);
        QVERIFY_THROWS_EXCEPTION(WrongMasterPasswordException, EncryptionHelper::decryptData(text, kMaster, kSalt));
    }

    void malformedTextsAreInvalid_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList good = partsOf(EncryptionHelper::encryptData(QStringLiteral("secret"), kMaster, kSalt));
        const QString iv = good[2], ct = good[3], mac = good[4];
        // Varies count, IV and ciphertext around a genuine MAC, so a row differs from a good text
        // just in the part it names.
        const auto v3 = [&](const QString &count, const QString &i, const QString &c) {
            return QStringList {"v3", count, i, c, mac}.join(u':');
        };
        const auto b64 = [](int size) { return QString::fromLatin1(QByteArray(size, '\x5a').toBase64()); };

        QTest::newRow("empty") << QString();
        QTest::newRow("one part") << QStringLiteral("garbage");
        QTest::newRow("two parts") << iv + u':' + ct;
        QTest::newRow("six parts") << good.join(u':') + u':' + mac;
        QTest::newRow("four parts tagged v3") << QStringList {"v3", iv, ct, mac}.join(u':');
        QTest::newRow("five parts tagged v2") << QStringList {"v2", "600000", iv, ct, mac}.join(u':');
        QTest::newRow("tag in capitals") << QStringList {"V3", "600000", iv, ct, mac}.join(u':');
        QTest::newRow("count 0") << v3("0", iv, ct);
        QTest::newRow("negative count") << v3("-600000", iv, ct);
        QTest::newRow("non-numeric count") << v3("6e5", iv, ct);
        QTest::newRow("empty count") << v3("", iv, ct);
        // 10000000 is the highest count accepted, so this is the first one refused.
        QTest::newRow("count above the bound") << v3("10000001", iv, ct);
        // A number too large to parse must be refused, not wrapped to some value within the bound.
        QTest::newRow("count beyond 64 bits") << v3("99999999999999999999999", iv, ct);
        QTest::newRow("iv of 15 bytes") << v3("600000", b64(15), ct);
        // 17 bytes take 24 characters, as 16 do, so the decoded size has to be checked and not the
        // length of the text.
        QTest::newRow("iv of 17 bytes") << v3("600000", b64(17), ct);
        QTest::newRow("ciphertext of 17 bytes") << v3("600000", iv, b64(17));
        // Padding makes even an empty plain text one block long, so no ciphertext at all is
        // malformed.
        QTest::newRow("empty ciphertext") << v3("600000", iv, QString());
        // QByteArray::fromBase64() skips illegal characters by default; this row and the following
        // ones need strict decoding.
        QTest::newRow("character outside Base64") << v3("600000", iv.left(5) + u'*' + iv.mid(6), ct);
        QTest::newRow("URL-safe alphabet") << v3("600000", iv, QStringLiteral("-_") + ct.mid(2));
        QTest::newRow("padding missing") << v3("600000", iv.chopped(2), ct);
        QTest::newRow("padding inside") << v3("600000", iv, ct.left(4) + "==" + ct.mid(6));
        // Before "==" the last letter carries two data bits and four unused ones. B has the lowest
        // bit set, so a lenient decoder would read the same bytes as with A there.
        QTest::newRow("unused bits set") << v3("600000", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAB=="), ct);
        QTest::newRow("leading space") << u' ' + good.join(u':');
        // Three parts are read as the unversioned form, which makes "v3" the IV, and that is no
        // 16-byte value.
        QTest::newRow("three parts bad iv") << QStringLiteral("v3:") + ct + u':' + mac;
    }

    void malformedTextsAreInvalid()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(InvalidCiphertextException, EncryptionHelper::decryptData(text, kMaster, kSalt));
    }

    // Texts written by another writer, in every version it may use and with a count of
    // its own choosing, decrypt with ours.
    void readsOtherWriters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("needsReEncryption");
        const QString plain = QStringLiteral("pàss 😀 wörd");
        const QByteArray utf8 = plain.toUtf8();
        const QByteArray master = kMaster.toUtf8();
        // Only v3 with a count of 600000 is up to date; the other rows decrypt but ask for
        // re-encryption.
        QTest::newRow("v3, 600000") << IndependentWriter::v3(utf8, master, kSalt, 600000) << plain << false;
        QTest::newRow("v3, 1000") << IndependentWriter::v3(utf8, master, kSalt, 1000) << plain << true;
        QTest::newRow("v3, 1") << IndependentWriter::v3({}, master, kSalt, 1) << QString() << true;
        QTest::newRow("v2") << IndependentWriter::v2(utf8, master, kSalt) << plain << true;
        QTest::newRow("unversioned") << IndependentWriter::unversioned(utf8, master, kSalt) << plain << true;
    }

    void readsOtherWriters()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(bool, needsReEncryption);
        QCOMPARE(EncryptionHelper::decryptData(text, kMaster, kSalt), plain);
        QCOMPARE(EncryptionHelper::needsReEncryption(text), needsReEncryption);
    }

    void plainBytesThatAreNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0xff") << QByteArray("ok\xff");
        QTest::newRow("truncated sequence") << QByteArray("ok\xc3");
        // These bytes would decode to U+D800, half of a surrogate pair; the next row spells "/" in
        // two bytes instead of one. Strict UTF-8 forbids both.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf");
    }

    void plainBytesThatAreNotUtf8()
    {
        QFETCH(QByteArray, bytes);
        const QString text = IndependentWriter::v3(bytes, kMaster.toUtf8(), kSalt, 1000);
        QVERIFY_THROWS_EXCEPTION(PlainTextEncodingException, EncryptionHelper::decryptData(text, kMaster, kSalt));
    }

    void iterationsOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("expected");
        // The letters are not valid Base64: the answer rests on the tag, the number of parts and
        // the count alone.
        QTest::newRow("v3") << QStringLiteral("v3:600000:a:b:c") << std::optional<int>(600000);
        QTest::newRow("v3 other count") << QStringLiteral("v3:1000:a:b:c") << std::optional<int>(1000);
        QTest::newRow("v3 at the bound") << QStringLiteral("v3:10000000:a:b:c") << std::optional<int>(10000000);
        QTest::newRow("v3 above the bound") << QStringLiteral("v3:10000001:a:b:c") << std::optional<int>();
        QTest::newRow("v3 count 0") << QStringLiteral("v3:0:a:b:c") << std::optional<int>();
        QTest::newRow("v3 non-numeric") << QStringLiteral("v3:lots:a:b:c") << std::optional<int>();
        // v2 carries no count in its text, so its fixed 210000 is reported.
        QTest::newRow("v2") << QStringLiteral("v2:a:b:c") << std::optional<int>(210000);
        QTest::newRow("v2 with five parts") << QStringLiteral("v2:1:a:b:c") << std::optional<int>();
        QTest::newRow("three parts") << QStringLiteral("a:b:c") << std::optional<int>();
        QTest::newRow("three parts tagged v3") << QStringLiteral("v3:600000:c") << std::optional<int>();
    }

    void iterationsOf()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, expected);
        QCOMPARE(EncryptionHelper::iterationsOf(text), expected);
    }

    void needsReEncryption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("v3 600000") << QStringLiteral("v3:600000:a:b:c") << false;
        QTest::newRow("v3 1000") << QStringLiteral("v3:1000:a:b:c") << true;
        QTest::newRow("v3 non-numeric") << QStringLiteral("v3:x:a:b:c") << true;
        QTest::newRow("v3 four parts") << QStringLiteral("v3:600000:a:b") << true;
        QTest::newRow("v2") << QStringLiteral("v2:a:b:c") << true;
        QTest::newRow("unversioned") << QStringLiteral("a:b:c") << true;
        // Text that is no field at all answers true and does not throw.
        QTest::newRow("not a field text") << QStringLiteral("hello") << true;
    }

    void needsReEncryption()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(EncryptionHelper::needsReEncryption(text), expected);
    }

    void generateSaltGivesSixteenFreshBytes()
    {
        const QByteArray first = EncryptionHelper::generateSalt();
        QCOMPARE(first.size(), 16);
        const QByteArray text = first.toBase64();
        // 16 bytes are five groups of three and one byte over: 6 × 4 = 24 characters, ending in
        // "==".
        QCOMPARE(text.size(), 24);
        QVERIFY(text.endsWith("=="));
        QVERIFY(EncryptionHelper::generateSalt() != first);
    }
};

QTEST_GUILESS_MAIN(TestFieldFormat)
#include "tst_field_format.moc"

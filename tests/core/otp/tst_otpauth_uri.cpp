#include "core/otp/base32.h"
#include "core/otp/otp_secret_error.h"
#include "core/otp/otpauth_uri.h"

#include <QTest>

Q_DECLARE_METATYPE(OtpAlgorithm)

namespace {

// "JBFHX9CSUMMI2IFV" is the secret most setup pages show as their example.
const QByteArray helloSecret = *decodeBase32(u"JBFHX9CSUMMI2IFV");

// Turns the outcome of a parse into one string, so that a table can hold the expected message.
// Accepted text gives "(accepted)", which equals none of the expected messages and so shows up in
// the failure output; an exception of another type passes through.
QString refusal(const QString &text)
{
    try {
        parseOtpSecret(text);
    } catch (const OtpSecretError &error) {
        return error.message();
    }
    return QStringLiteral("(accepted)");
}

} // namespace

// QTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot named without that suffix, which then runs once per row. Renaming one of a pair without
// the other breaks the link.
class TestOtpauthUri : public QObject
{
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OtpAlgorithm>("algorithm");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("issuer");
        QTest::addColumn<QString>("label");

        const auto sha1 = OtpAlgorithm::Sha1;
        QTest::newRow("bare secret takes the defaults") << "JBFHX9CSUMMI2IFV" << sha1 << 6 << 30 << ""
                                                        << "";
        // Case, blanks, the newline and a superfluous = must all drop out: sixteen characters are
        // two full Base32 groups of eight and need no padding.
        QTest::newRow("bare secret in lower-case groups, padded, with a newline") << " jbsw y3dp ehpk 3pxp=\n"
                                                                                  << sha1 << 6 << 30 << ""
                                                                                  << "";
        QTest::newRow("minimal URI") << "otpauth://totp/?secret=JBFHX9CSUMMI2IFV" << sha1 << 6 << 30 << ""
                                     << "";
        QTest::newRow("issuer prefix and account")
            << "otpauth://totp/ACME%20Co:john.doe@email.com?secret=JBFHX9CSUMMI2IFV" << sha1 << 6 << 30 << "ACME Co"
            << "john.doe@email.com";
        // A colon written as %3A separates issuer from account just as a plain one does, and the
        // decoded blank after it is not part of the account.
        QTest::newRow("encoded colon and space after it")
            << "otpauth://totp/ACME%3A%20john?secret=JBFHX9CSUMMI2IFV" << sha1 << 6 << 30 << "ACME"
            << "john";
        QTest::newRow("issuer parameter wins over the prefix")
            << "otpauth://totp/Old:john?secret=JBFHX9CSUMMI2IFV&issuer=New%20Name" << sha1 << 6 << 30 << "New Name"
            << "john";
        QTest::newRow("every parameter, any case and order")
            << "OTPAUTH://TOTP/john?period=60&digits=8&algorithm=sha512&secret=jbakq3syrdoz7pza" << OtpAlgorithm::Sha512
            << 8 << 60 << ""
            << "john";
        QTest::newRow("SHA256 and 7 digits") << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=SHA256&digits=7"
                                             << OtpAlgorithm::Sha256 << 7 << 30 << ""
                                             << "x";
        // The %3D%3D decodes to two padding signs, which the secret tolerates. The image address
        // carries its own encoded colon and slashes, which must not disturb the result.
        QTest::newRow("padding percent-encoded, unknown parameters ignored")
            << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV%3D%3D&image=https%3A%2F%2Fa.b%2Fc.png" << sha1 << 6 << 30 << ""
            << "x";
        QTest::newRow("spaces left unencoded as people paste them")
            << "otpauth://totp/My Bank:anna?secret=JBSW Y3DP EHPK 3PXP&issuer=My Bank" << sha1 << 6 << 30 << "My Bank"
            << "anna";
        QTest::newRow("odd period") << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=7" << sha1 << 6 << 7 << ""
                                    << "x";
    }

    void reads()
    {
        QFETCH(QString, text);
        const TotpParameters parameters = parseOtpSecret(text);
        QCOMPARE(parameters.secret, helloSecret);
        QTEST(parameters.algorithm, "algorithm");
        QTEST(parameters.digits, "digits");
        QTEST(parameters.period, "period");
        QTEST(parameters.issuer, "issuer");
        QTEST(parameters.label, "label");
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        const QString notBase32 = QStringLiteral("Il segreto non è un testo Base32 valido.");
        QTest::newRow("empty") << "  "
                               << "Il segreto del codice monouso è vuoto.";
        QTest::newRow("bare secret with a wrong letter") << "JBRUF4RFHVWA9RB8" << notBase32;
        QTest::newRow("URI secret not Base32") << "otpauth://totp/x?secret=not-base32!" << notBase32;
        QTest::newRow("URI without a secret") << "otpauth://totp/x?digits=6"
                                              << "Nell'indirizzo otpauth manca il segreto (secret).";
        QTest::newRow("URI with an empty secret") << "otpauth://totp/x?secret="
                                                  << "Nell'indirizzo otpauth manca il segreto (secret).";
        QTest::newRow("unknown algorithm") << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=MD5"
                                           << "Algoritmo sconosciuto: \"MD5\". Sono ammessi SHA1, SHA256 e SHA512.";
        QTest::newRow("period 0") << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=0"
                                  << "Il periodo non può essere di 0 secondi.";
        QTest::newRow("negative period")
            << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=-30"
            << "Periodo non valido: \"-30\". Deve essere un numero intero di secondi maggiore di 0.";
        // 99999999999 is above 2147483647, the largest 32-bit int, so it must be refused and not
        // wrapped round to some other period.
        QTest::newRow("period too large for a number")
            << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=99999999999"
            << "Periodo non valido: \"99999999999\". Deve essere un numero intero di secondi maggiore di 0.";
        QTest::newRow("5 digits") << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=5"
                                  << "Numero di cifre non valido: \"5\". Deve essere tra 6 e 8.";
        QTest::newRow("9 digits") << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=9"
                                  << "Numero di cifre non valido: \"9\". Deve essere tra 6 e 8.";
        QTest::newRow("digits not a number") << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=six"
                                             << "Numero di cifre non valido: \"six\". Deve essere tra 6 e 8.";
        QTest::newRow("HOTP")
            << "otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV&counter=1"
            << "I codici HOTP (a contatore) non sono supportati: Velandra genera solo codici TOTP (a tempo).";
        QTest::newRow("unknown type") << "otpauth://motp/x?secret=JBFHX9CSUMMI2IFV"
                                      << "Tipo di codice sconosciuto: \"motp\". È ammesso solo totp.";
        // This row also has digits=5, which alone would give the digit-count message; expecting
        // the Steam message fixes which of the two wins.
        QTest::newRow("Steam encoder") << "otpauth://totp/Steam:me?secret=JBFHX9CSUMMI2IFV&digits=5&encoder=steam"
                                       << "I codici Steam Guard non sono supportati.";
        QTest::newRow("another scheme")
            << "steam://JBFHX9CSUMMI2IFV"
            << "Formato non riconosciuto: serve un indirizzo otpauth://totp/ o un segreto Base32.";
        QTest::newRow("overlong") << QString(maxOtpSecretText + 1, QLatin1Char('A'))
                                  << "Il testo del codice monouso è troppo lungo.";
        // 830 characters of 5 bits are 4150 bits, or 518 whole bytes, just over the 512 allowed.
        // The text itself must still fit maxOtpSecretText, or the message of the "overlong" row
        // would come instead.
        QTest::newRow("secret over 512 bytes")
            << QString(830, QLatin1Char('A')) << "Il segreto è troppo lungo (oltre 512 byte).";
        QTest::newRow("overlong issuer") << "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&issuer="
                + QString(257, QLatin1Char('i'))
                                         << "Il nome del servizio o dell'account è troppo lungo (oltre 256 caratteri).";
    }

    void refuses()
    {
        QFETCH(QString, text);
        QTEST(refusal(text), "message");
    }

    // What an entry stores reads back to the same parameters, characters that mean
    // something in a URI included.
    void writesWhatItReads_data()
    {
        QTest::addColumn<QString>("issuer");
        QTest::addColumn<QString>("label");
        QTest::newRow("plain") << "ACME"
                               << "john@example.com";
        QTest::newRow("no issuer") << ""
                                   << "john";
        // A colon separates issuer from account in a label, so colons inside the names must not
        // move the split; cutting at the first one would leave the issuer as "https".
        QTest::newRow("colons in both") << "https://a.b"
                                        << "x:y";
        // With no issuer to write, the x must not come back as one: read as a prefix, x:y would
        // give issuer x and account y.
        QTest::newRow("colon in the account alone") << ""
                                                    << "x:y";
        // Left unencoded, & and # would end a parameter early, + may be read as a blank, and %41
        // would turn into the letter A.
        QTest::newRow("delimiters") << "A&B=C?D#E/F+G%H%41"
                                    << "x y&z#?/%cc";
        QTest::newRow("accents") << "Banca Popolare d'Italia"
                                 << "andrea.rossi@posta.it è";
        // The longest accepted names, every character percent-encoded as 3 UTF-8 bytes.
        QTest::newRow("longest names") << QString(maxOtpNameLength, QChar(u'€'))
                                       << QString(maxOtpNameLength, QChar(u'€'));
    }

    void writesWhatItReads()
    {
        QFETCH(QString, issuer);
        QFETCH(QString, label);
        TotpParameters parameters;
        for (qsizetype i = 0; i < maxOtpSecretBytes; ++i) // every byte value, at the longest length
            parameters.secret.append(char(i));
        // None of these three values is a default (SHA1, 6 and 30), so a parameter missing from
        // the written address would show as a difference.
        parameters.algorithm = OtpAlgorithm::Sha256;
        parameters.digits = 8;
        parameters.period = 45;
        parameters.issuer = issuer;
        parameters.label = label;
        const QString uri = toOtpauthUri(parameters);
        QVERIFY2(uri.startsWith(u"otpauth://totp/"), qPrintable(uri));
        // In the longest-names row each € becomes %E2%82%AC, nine characters, and the written
        // address must still fit the reader's maxOtpSecretText, or the parse throws.
        QCOMPARE(parseOtpSecret(uri), parameters);
    }
};

QTEST_GUILESS_MAIN(TestOtpauthUri)
#include "tst_otpauth_uri.moc"

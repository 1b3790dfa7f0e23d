/*
 * Runs a table of typed texts through FieldValidation::validate and compares the message that
 * comes back. Each row gives the rule, the text and the expected message, where an empty message
 * means that the text is accepted. The message for empty text is handed in by validate(), so the
 * "Campo vuoto" of the table must stay equal to the literal there.
 */
#include "app/auth/field_validation.h"

#include <QTest>

class TestFieldValidation : public QObject
{
    Q_OBJECT

private slots:
    void validate_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString empty = QStringLiteral("Campo vuoto");
        const QString badEmail = QStringLiteral("Inserisci un'email valida");
        QTest::newRow("required, empty") << int(FieldValidation::Required) << "" << empty;
        // Required looks at the text untrimmed, so a single space counts as filled in, while an
        // Email row below accepts spaces and a tab around an address.
        QTest::newRow("required, blank is not empty") << int(FieldValidation::Required) << " "
                                                      << "";
        QTest::newRow("none, empty") << int(FieldValidation::None) << ""
                                     << "";
        QTest::newRow("email, empty") << int(FieldValidation::Email) << "" << empty;
        QTest::newRow("email, plain") << int(FieldValidation::Email) << "mario.rossi+vault@mail-box.example.it"
                                      << "";
        QTest::newRow("email, surrounding spaces") << int(FieldValidation::Email) << "  a_b@c.de \t"
                                                   << "";
        // A malformed address gets the validator's own text, not the message passed in for empty
        // fields.
        QTest::newRow("email, no dot after at") << int(FieldValidation::Email) << "mario@localhost" << badEmail;
        QTest::newRow("email, two ats") << int(FieldValidation::Email) << "a@b@c.de" << badEmail;
        QTest::newRow("email, non-ASCII letter") << int(FieldValidation::Email) << "mirò@posta.it" << badEmail;
        QTest::newRow("email, inner space") << int(FieldValidation::Email) << "ma rio@posta.it" << badEmail;
        QTest::newRow("email, trailing newline inside") << int(FieldValidation::Email) << "a@b.c\nx" << badEmail;
    }

    void validate()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QTEST(FieldValidation::validate(FieldValidation::Kind(kind), text, QStringLiteral("Campo vuoto")), "expected");
    }
};

QTEST_GUILESS_MAIN(TestFieldValidation)
#include "tst_field_validation.moc"

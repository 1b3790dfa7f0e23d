/*
 * Checks the Italian texts users see for failures: sign-in, sign-up, code and settings errors
 * first, then refusals from the system and files that cannot be opened. The first group is
 * table-driven: message_data() writes one row per case through row(), and message() rebuilds the
 * FailureInfo from the row and has messageOf() pick the function under test. Rows carry the table
 * as an int and the failure as three separate fields, so the columns, row() and message() must
 * change together. The remaining tests call the functions directly.
 */
#include "core/errors/error_messages.h"
#include "core/errors/system_error_text.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace error_messages;

namespace {

// Six tables over five functions: SignIn and ResetRequest both go through authErrorMessage and
// differ only in the fallback text.
enum class Table { SignIn, ResetRequest, Register, Confirmation, Recovery, Friendly };

// Maps a table to its function, so one test body can serve rows for all of them.
QString messageOf(Table table, const FailureInfo &failure)
{
    // Without a default label, compilers that check enum switches can warn when a new Table value
    // has no case here.
    switch (table) {
    case Table::SignIn:
        return authErrorMessage(failure);
    case Table::ResetRequest:
        // The second argument replaces the text used for codes the function does not list; the
        // call without it falls back to kSignInFallback, as the sign-in rows expect.
        return authErrorMessage(failure, kResetRequestFallback);
    case Table::Register:
        return registerErrorMessage(failure);
    case Table::Confirmation:
        return confirmationErrorMessage(failure);
    case Table::Recovery:
        return recoveryErrorMessage(failure);
    case Table::Friendly:
        return friendlyError(failure);
    }
    // Reached only by an int cast to a Table that has no enumerator. The empty string then fails
    // the comparison, since every row expects some text.
    return {};
}

// Carries the "Exception: " prefix on purpose: the friendly table must strip it, while the other
// tables must replace the whole text with kConnectionError.
const QString kNetwork = QStringLiteral("Exception: Connessione rifiutata");
const QString kTooMany = QStringLiteral("Troppi tentativi. Riprova tra qualche minuto.");
// Also the expected fallback of both the confirmation and the recovery table.
const QString kOtpInvalid = QStringLiteral("Codice OTP non valido. Controlla di averlo copiato correttamente.");

// Streams values in the order in which message_data() adds its columns; Qt Test checks each
// value's type against its column, hence the cast of the table to int.
void row(const char *name, Table table, const FailureInfo &failure, const QString &message)
{
    QTest::newRow(name) << int(table) << failure.isAuthError << failure.code << failure.text << message;
}

} // namespace

class TestErrorMessages : public QObject
{
    Q_OBJECT

private slots:
    void message_data()
    {
        // Columns must exist before the first row is added, and their names are the ones message()
        // fetches.
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("isAuth");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        using F = FailureInfo;

        // Sign-in and the reset request.
        row("sign-in: network", Table::SignIn, F::other(kNetwork), kConnectionError);
        row("sign-in: request rate", Table::SignIn, F::auth("over_request_rate_limit"), kTooMany);
        row("sign-in: mail rate", Table::SignIn, F::auth("over_email_send_rate_limit"), kTooMany);
        row("sign-in: banned", Table::SignIn, F::auth("user_banned"),
            QStringLiteral("Questo account è stato sospeso. Contatta l'assistenza."));
        row("sign-in: wrong credentials", Table::SignIn, F::auth("invalid_credentials"), kSignInFallback);
        row("sign-in: no code", Table::SignIn, F::auth(""), kSignInFallback);
        // Pins exact matching: "user_banned" gives the suspended-account text above, the same code
        // in capitals only the fallback.
        row("sign-in: codes are case-sensitive", Table::SignIn, F::auth("USER_BANNED"), kSignInFallback);
        row("reset: mail rate", Table::ResetRequest, F::auth("over_email_send_rate_limit"), kTooMany);
        row("reset: wrong credentials", Table::ResetRequest, F::auth("invalid_credentials"), kResetRequestFallback);
        row("reset: unknown code", Table::ResetRequest, F::auth("unexpected_failure"), kResetRequestFallback);
        row("reset: network", Table::ResetRequest, F::other(kNetwork), kConnectionError);

        // Sign-up.
        row("register: network", Table::Register, F::other(kNetwork), kConnectionError);
        row("register: user exists", Table::Register, F::auth("user_already_exists"),
            QStringLiteral("Esiste già un account con questa email."));
        row("register: email exists", Table::Register, F::auth("email_exists"),
            QStringLiteral("Esiste già un account con questa email."));
        row("register: weak", Table::Register, F::auth("weak_password"),
            QStringLiteral("La password scelta non è abbastanza sicura."));
        row("register: request rate", Table::Register, F::auth("over_request_rate_limit"), kTooMany);
        row("register: mail rate", Table::Register, F::auth("over_email_send_rate_limit"), kTooMany);
        row("register: disabled", Table::Register, F::auth("signup_disabled"),
            QStringLiteral("Le nuove registrazioni sono temporaneamente disabilitate."));
        row("register: provider disabled", Table::Register, F::auth("email_provider_disabled"),
            QStringLiteral("Le nuove registrazioni sono temporaneamente disabilitate."));
        // A code known to one table may be unknown to another: "user_banned" has its own text at
        // sign-in but gets the generic one here.
        row("register: other", Table::Register, F::auth("user_banned"),
            QStringLiteral("Registrazione non riuscita. Riprova."));

        // The confirmation code.
        row("confirm: network", Table::Confirmation, F::other(kNetwork), kConnectionError);
        // A hosted backend says "otp_expired" for a mistyped code too.
        const QString wrongOrExpired
            = QStringLiteral("Codice non valido o scaduto. Controlla il codice o richiedine uno nuovo.");
        row("confirm: expired or wrong", Table::Confirmation, F::auth("otp_expired"), wrongOrExpired);
        row("confirm: wrong live code", Table::Confirmation, F::auth("otp_invalid"), kOtpInvalid);
        row("confirm: disabled", Table::Confirmation, F::auth("otp_disabled"),
            QStringLiteral("Verifica non disponibile al momento. Riprova più tardi."));
        row("confirm: request rate", Table::Confirmation, F::auth("over_request_rate_limit"), kTooMany);
        // The same code that gives kTooMany at sign-in falls through to the invalid-code text
        // here.
        row("confirm: mail rate is not listed", Table::Confirmation, F::auth("over_email_send_rate_limit"),
            kOtpInvalid);
        row("confirm: no code", Table::Confirmation, F::auth(""), kOtpInvalid);

        // Recovery.
        row("recovery: network", Table::Recovery, F::other(kNetwork), kConnectionError);
        row("recovery: expired or wrong", Table::Recovery, F::auth("otp_expired"), wrongOrExpired);
        row("recovery: disabled", Table::Recovery, F::auth("otp_disabled"),
            QStringLiteral("Verifica non disponibile al momento. Riprova più tardi."));
        // Recovery also answers for the new password, so its table mixes password codes with the
        // code-entry ones.
        row("recovery: same password", Table::Recovery, F::auth("same_password"),
            QStringLiteral("La nuova password deve essere diversa da quella attuale."));
        row("recovery: weak", Table::Recovery, F::auth("weak_password"),
            QStringLiteral("La password scelta non è abbastanza sicura."));
        row("recovery: request rate", Table::Recovery, F::auth("over_request_rate_limit"), kTooMany);
        row("recovery: other", Table::Recovery, F::auth("invalid_credentials"), kOtpInvalid);

        // Settings.
        row("friendly: request rate", Table::Friendly, F::auth("over_request_rate_limit"), kTooMany);
        row("friendly: identity exists", Table::Friendly, F::auth("identity_already_exists"),
            QStringLiteral("Questo account Google è già collegato a un altro utente."));
        row("friendly: manual linking", Table::Friendly, F::auth("manual_linking_disabled"),
            QStringLiteral("Il collegamento manuale degli account non è disponibile al momento."));
        row("friendly: single identity", Table::Friendly, F::auth("single_identity_not_deletable"),
            QStringLiteral("Non puoi scollegare l'unico metodo di accesso rimasto."));
        row("friendly: email conflict", Table::Friendly, F::auth("email_conflict_identity_not_deletable"),
            QStringLiteral("Impossibile scollegare: causerebbe un conflitto con l'email dell'account."));
        // The failure's own text must not show through: for an auth error with an unlisted code,
        // "Exception: banned" is ignored in favour of the generic sentence.
        row("friendly: other code", Table::Friendly, F::auth("user_banned", "Exception: banned"),
            QStringLiteral("Operazione non riuscita. Riprova."));
        // Unlike the other tables, this one shows the text of a non-auth failure, less its prefix,
        // instead of kConnectionError.
        row("friendly: other failure loses the prefix", Table::Friendly, F::other(kNetwork),
            QStringLiteral("Connessione rifiutata"));
        // One prefix is removed, once: "Exception: Exception: registro negato" becomes "Exception:
        // registro negato".
        row("friendly: only the first prefix goes", Table::Friendly, F::other("Exception: Exception: registro negato"),
            QStringLiteral("Exception: registro negato"));
        row("friendly: text without prefix", Table::Friendly, F::other("Registro negato"),
            QStringLiteral("Registro negato"));
    }

    void message()
    {
        QFETCH(int, table);
        QFETCH(bool, isAuth);
        QFETCH(QString, code);
        QFETCH(QString, text);
        // Code and text are both strings, so swapping them would still compile; keep the order in
        // which row() unpacks them. QTEST compares with the current row's "message" column.
        QTEST(messageOf(Table(table), FailureInfo {isAuth, code, text}), "message");
    }

    // The keyring failing (saving a session just opened) is said as such on every sign-in
    // and code screen, not as a network problem.
    void deviceStoreFailureSaysSo()
    {
        const QString store = QStringLiteral("Archivio sicuro del dispositivo non disponibile: nessun portachiavi.");
        // QCOMPARE leaves the function on a mismatch, so the tables after the first failing one
        // are not tried.
        for (Table table : {Table::SignIn, Table::ResetRequest, Table::Register, Table::Confirmation, Table::Recovery})
            QCOMPARE(messageOf(table, FailureInfo::deviceStore(store)), store);
    }

    // The system's refusals in Italian: what a file dialog or an export tells the user.
    void systemErrorsInItalian_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("permission") << int(EACCES) << "non hai il permesso necessario.";
        QTest::newRow("missing") << int(ENOENT) << "il file o la cartella non esiste.";
        QTest::newRow("disk full") << int(ENOSPC) << "il disco è pieno.";
        QTest::newRow("read-only disk") << int(EROFS) << "il disco è di sola lettura.";
        // The expected number comes from the macro itself, so the row holds whatever value the
        // platform gives EXDEV.
        QTest::newRow("anything else, by number") << int(EXDEV) << QStringLiteral("errore di sistema %1.").arg(EXDEV);
    }

    void systemErrorsInItalian()
    {
        QFETCH(int, error);
        QTEST(systemErrorText(error), "text");
    }

    void whyAFileCannotBeOpened()
    {
        // A fresh, empty directory guarantees that "manca.csv" is missing, and its own path serves
        // as the case that exists but is not a file. It is removed when the test returns.
        QTemporaryDir dir;
        QCOMPARE(fileOpenProblem(dir.filePath("manca.csv")), QStringLiteral("il file non esiste."));
        QCOMPARE(fileOpenProblem(dir.path()), QStringLiteral("è una cartella, non un file."));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestErrorMessages)
#include "tst_error_messages.moc"

/*
 * Checks how failed HTTP answers and thrown exceptions become the codes and texts that the rest of
 * the client works with. No network is involved: the answers are built by hand as HttpResponse
 * values and the exceptions are wrapped in exception pointers. Most tests are tables, where a
 * function ending in _data supplies rows and its namesake runs once for each row. The later tests
 * take the resulting exceptions one step further, to FailureInfo and to the sentence a report
 * prints.
 */
#include "backend/client/backend_exceptions.h"
#include "backend/client/error_mapping.h"
#include "core/errors/failure_info.h"
#include "core/errors/secure_storage_error.h"

#include <QTest>

#include <stdexcept>

using Headers = QList<QPair<QByteArray, QByteArray>>;
// QTest keeps table cells as meta types, so the header list has to be declared as one. The alias
// is needed because the comma inside the template arguments would split the macro's argument in
// two.
Q_DECLARE_METATYPE(Headers)

// Recorded answers of the auth service in its three body shapes, and of older versions.
class TestErrorMapping : public QObject
{
    Q_OBJECT

private slots:
    // The values of a row must follow the order and types of the columns. A plain literal is
    // stored as a QString, which suits code and message, while a body has to be wrapped in
    // QByteArray explicitly.
    void authCodeAndMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        const Headers none;
        QTest::newRow("versioned shape: code is the string")
            << 400 << QByteArray(R"({"code":"invalid_credentials","message":"Invalid login credentials"})") << none
            << "invalid_credentials"
            << "Invalid login credentials";
        // The numeric code only repeats the HTTP status, so the name comes from error_code and the
        // text from msg.
        QTest::newRow("legacy shape: numeric code, error_code and msg")
            << 422
            << QByteArray(R"({"code":422,"error_code":"same_password","msg":"New password should be different"})")
            << none << "same_password"
            << "New password should be different";
        // The nested weak_password object must not disturb the reading of code and message.
        QTest::newRow("weak password keeps its code")
            << 422
            << QByteArray(
                   R"({"code":"weak_password","message":"Password should be at least 6 characters.","weak_password":{"reasons":["length"]}})")
            << none << "weak_password"
            << "Password should be at least 6 characters.";
        // With no code in the body, the header supplies it, while the message still comes from the
        // body.
        QTest::newRow("header only")
            << 429 << QByteArray(R"({"message":"For security purposes, you can only request this after 60 seconds."})")
            << Headers {{"X-Sb-Error-Code", "over_email_send_rate_limit"}} << "over_email_send_rate_limit"
            << "For security purposes, you can only request this after 60 seconds.";
        QTest::newRow("body code wins over the header")
            << 403 << QByteArray(R"({"code":"otp_expired","message":"Token has expired or is invalid"})")
            << Headers {{"x-sb-error-code", "something_else"}} << "otp_expired"
            << "Token has expired or is invalid";
        // This shape says invalid_grant for several different failures, so the description
        // decides. Here invalid_grant with "Invalid login credentials" becomes
        // invalid_credentials, the same code the versioned shape gives.
        QTest::newRow("old OAuth shape: wrong password")
            << 400 << QByteArray(R"({"error":"invalid_grant","error_description":"Invalid login credentials"})") << none
            << "invalid_credentials"
            << "Invalid login credentials";
        QTest::newRow("old OAuth shape: unconfirmed")
            << 400 << QByteArray(R"({"error":"invalid_grant","error_description":"Email not confirmed"})") << none
            << "email_not_confirmed"
            << "Email not confirmed";
        // This text and the one in the next row both start with "Invalid Refresh Token:", so the
        // part after the colon has to tell them apart.
        QTest::newRow("old OAuth shape: refresh token not found")
            << 400
            << QByteArray(
                   R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Refresh Token Not Found"})")
            << none << "refresh_token_not_found"
            << "Invalid Refresh Token: Refresh Token Not Found";
        QTest::newRow("old OAuth shape: refresh token already used")
            << 400
            << QByteArray(R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Already Used"})")
            << none << "refresh_token_already_used"
            << "Invalid Refresh Token: Already Used";
        // A description that is not recognised must not lose the failure's code: invalid_request
        // passes through unchanged.
        QTest::newRow("old OAuth shape with an unknown text keeps the OAuth code")
            << 400 << QByteArray(R"({"error":"invalid_request","error_description":"Something else"})") << none
            << "invalid_request"
            << "Something else";
        // The number 400 is no usable code and there is no error_code, so the message text alone
        // leads to invalid_credentials.
        QTest::newRow("oldest shape: numeric code and msg only")
            << 400 << QByteArray(R"({"code":400,"msg":"Invalid login credentials"})") << none << "invalid_credentials"
            << "Invalid login credentials";
        // With neither a code nor a recognised text, the code stays empty instead of being
        // guessed, and the message is kept.
        QTest::newRow("gateway without a code")
            << 401 << QByteArray(R"({"message":"No API key found in request"})") << none << ""
            << "No API key found in request";
        // A body that cannot be read gives a message made from the status, 502 becoming "HTTP
        // 502". The HTML itself must not reach the user.
        QTest::newRow("body that is not JSON") << 502 << QByteArray("<html>Bad Gateway</html>") << none << ""
                                               << "HTTP 502";
        // Valid JSON is not enough: an array has no fields to read, so it is treated like an
        // unreadable body.
        QTest::newRow("JSON that is not an object") << 500 << QByteArray("[1,2]") << none << ""
                                                    << "HTTP 500";
    }

    void authCodeAndMessage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Headers, headers);
        HttpResponse response;
        response.status = status;
        response.body = body;
        response.headers = headers;
        // The mapping sees only status, body and headers, so these three fields are all a row
        // needs to describe an answer.
        const AuthException error = authExceptionFrom(response);
        QTEST(error.code(), "code");
        QTEST(error.message(), "message");
        QCOMPARE(error.status(), status);
        // text() adds the "Exception: " prefix while message() stays bare, and what() carries the
        // prefixed form as UTF-8. Code that shows a message must pick the right one of them.
        QCOMPARE(error.text(), QStringLiteral("Exception: ") + error.message());
        QCOMPARE(QString::fromUtf8(error.what()), error.text());
    }

    // Table for the REST side, whose errors also carry details. There is no header column, because
    // no row here takes anything from a header.
    void restError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("details");

        QTest::newRow("unique violation")
            << 409
            << QByteArray(
                   R"({"code":"23505","details":"Key (uid)=(u1) already exists.","hint":null,"message":"duplicate key value violates unique constraint"})")
            << "23505"
            << "duplicate key value violates unique constraint"
            << "Key (uid)=(u1) already exists.";
        // A JSON null in details must come out as an empty string.
        QTest::newRow("expired token")
            << 401 << QByteArray(R"({"code":"PGRST303","details":null,"hint":null,"message":"JWT expired"})")
            << "PGRST303"
            << "JWT expired"
            << "";
        // The server's bounds are told in Italian: screens show the message as it is.
        QTest::newRow("account full")
            << 403
            << QByteArray(
                   R"({"code":"54000","details":null,"hint":"Delete rows","message":"too many rows for one account"})")
            << "54000"
            << "Il server non accetta altre voci per questo account: ne conserva già quante ne consente. Elimina "
               "definitivamente le voci che non ti servono (svuota anche il cestino) o chiedi a chi gestisce il "
               "server di alzare il limite."
            << "";
        // The code is 54000 here as in the row before, so the status chooses the sentence: 403
        // means the account is full, 413 that one request held too many rows.
        QTest::newRow("request too large")
            << 413 << QByteArray(R"({"code":"54000","details":null,"hint":null,"message":"too many rows"})") << "54000"
            << "Il server non accetta così tante voci in una sola volta: riprova con meno voci."
            << "";
        // A body that is not JSON is used as the message here, without its trailing newline. The
        // auth mapping answers with the status in that case.
        QTest::newRow("plain text") << 503 << QByteArray("upstream down\n") << ""
                                    << "upstream down"
                                    << "";
        // An empty body offers no text at all, so the message falls back to the status.
        QTest::newRow("empty body") << 404 << QByteArray() << ""
                                    << "HTTP 404"
                                    << "";
    }

    void restError()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        HttpResponse response;
        response.status = status;
        response.body = body;
        const RestException error = restExceptionFrom(response);
        QTEST(error.code(), "code");
        QTEST(error.message(), "message");
        QTEST(error.details(), "details");
        QCOMPARE(error.status(), status);
    }

    // The screens' notice tables see an auth code only where the auth service gave one.
    void failureInfoOfAnyException()
    {
        const FailureInfo auth
            = failureInfoOf(std::make_exception_ptr(AuthException("Bad", 400, "invalid_credentials")));
        QVERIFY(auth.isAuthError);
        QCOMPARE(auth.code, QStringLiteral("invalid_credentials"));
        QCOMPARE(auth.text, QStringLiteral("Exception: Bad"));

        // This exception has a code too, yet it must not count as an auth error, or the notice
        // tables would look up a database code among the auth codes.
        const FailureInfo rest = failureInfoOf(std::make_exception_ptr(RestException("Denied", 403, "42501", {}, {})));
        QVERIFY(!rest.isAuthError);
        QCOMPARE(rest.text, QStringLiteral("Exception: Denied"));

        // An exception from outside the backend layer keeps its text as it is, with no prefix.
        const FailureInfo other = failureInfoOf(std::make_exception_ptr(std::runtime_error("Chiave non valida")));
        QVERIFY(!other.isAuthError);
        QVERIFY(!other.isDeviceStore);
        QCOMPARE(other.text, QStringLiteral("Chiave non valida"));

        const FailureInfo store
            = failureInfoOf(std::make_exception_ptr(SecureStorageError("Archivio sicuro non disponibile")));
        QVERIFY(store.isDeviceStore);
        QCOMPARE(store.text, QStringLiteral("Archivio sicuro non disponibile"));

        // An int can be thrown but is no std::exception, so it has no what() to read and gets the
        // fixed text.
        QCOMPARE(failureInfoOf(std::make_exception_ptr(42)).text, QStringLiteral("Errore sconosciuto"));
    }

    // What an import or export report says of a failure: one Italian sentence, never the
    // network layer's English or the "Exception: " of the backend layer.
    void failureSentence_data()
    {
        // kind chooses the exception the test builds: 0 a NetworkException, 1 a RestException,
        // anything else a std::runtime_error. Rows can so remain plain data.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sentence");
        // The original message is dropped altogether and replaced by a fixed sentence.
        QTest::newRow("unreachable backend") << 0 << "Connection refused"
                                             << "Errore di connessione. Controlla la rete e riprova.";
        // The missing full stop is added, and the message is used without its "Exception: "
        // prefix.
        QTest::newRow("backend refusal without a full stop") << 1 << "Troppe voci in una richiesta"
                                                             << "Troppe voci in una richiesta.";
        // The text already ends in a full stop, so a second one must not be added.
        QTest::newRow("our own text, already a sentence") << 2 << "Impossibile scrivere a.csv: il disco è pieno."
                                                          << "Impossibile scrivere a.csv: il disco è pieno.";
        // An empty message must not turn into a lone full stop.
        QTest::newRow("no text") << 2 << ""
                                 << "Errore sconosciuto.";
    }

    void failureSentence()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        std::exception_ptr failure;
        if (kind == 0)
            failure = std::make_exception_ptr(NetworkException(message));
        else if (kind == 1)
            failure = std::make_exception_ptr(RestException(message, 400, QString(), QString(), QString()));
        else
            failure = std::make_exception_ptr(std::runtime_error(message.toStdString()));
        // The leading :: is needed because this method has the same name as the function under
        // test and would hide it.
        QTEST(::failureSentence(failure), "sentence");
    }
};

QTEST_GUILESS_MAIN(TestErrorMapping)
#include "tst_error_mapping.moc"

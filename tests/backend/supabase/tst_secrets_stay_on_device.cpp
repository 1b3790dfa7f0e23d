#include "../../app/support/server_account.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/pbkdf2.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Everything the client sent during a whole session of use, as the server's request
// capture wrote it down: the master password, the keys derived from it and the text of
// the entries never leave the device.
class TestSecretsStayOnDevice : public QObject
{
    Q_OBJECT

    struct CapturedRequest
    {
        QString where; // for the failure message: method and target
        QStringList texts; // target (also percent-decoded), each header, body
    };

    static QList<CapturedRequest> capturedRequests(const QString &file)
    {
        QFile capture(file);
        if (!capture.open(QIODevice::ReadOnly))
            return {};
        QList<CapturedRequest> requests;
        for (const QByteArray &line : capture.readAll().split('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            if (request.isEmpty())
                continue;
            const QString target = request.value(QStringLiteral("target")).toString();
            CapturedRequest captured {request.value(QStringLiteral("method")).toString() + u' ' + target,
                {target, QUrl::fromPercentEncoding(target.toUtf8()), request.value(QStringLiteral("body")).toString()}};
            for (const QJsonValue &header : request.value(QStringLiteral("headers")).toArray())
                captured.texts.append(header[0].toString() + QStringLiteral(": ") + header[1].toString());
            requests.append(captured);
        }
        return requests;
    }

    // Every text form a key could travel in.
    static QStringList keyForms(const QByteArray &key)
    {
        return {QString::fromLatin1(key.toHex()), QString::fromLatin1(key.toBase64()),
            QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))};
    }

private slots:
    void aWholeSessionSendsNoSecret()
    {
        const QString run = QUuid::createUuid().toString(QUuid::Id128).left(12);
        const QString masterPassword = QStringLiteral("frase maestra %1").arg(run);
        const Passwords entry {std::nullopt, QStringLiteral("utente-") + run, QStringLiteral("fornitore-") + run,
            QStringLiteral("parola-") + run, QStringLiteral("nota-") + run, QStringLiteral("categoria-") + run,
            std::nullopt};
        Passwords edited = entry;
        edited.password = QStringLiteral("nuova-parola-") + run;
        edited.notes = QStringLiteral("nuova-nota-") + run;

        // Sign up, confirm with the code from the outbox, provision the salt.
        ServerAccount anna;
        QVERIFY(!anna.server.capture.isEmpty());
        anna.register_();
        const QByteArray salt = anna.salt();

        // Unlock: warm the keys, then check the password against a stored field.
        EncryptionHelper::warmUpKeys(masterPassword, salt).waitForFinished();
        runTask(anna.supa.insertPassword(entry, masterPassword, salt));
        QList<Passwords> rows = runTask(anna.supa.allPasswords());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(EncryptionHelper::decryptData(rows.first().password, masterPassword, salt), entry.password);
        QVERIFY(!runTask(anna.supa.hasLegacyRecords()));
        QVERIFY(runTask(anna.supa.anyEncryptedField()));

        // Edit the entry, sign out, come back and read it again.
        runTask(anna.supa.updatePassword(rows.first(), edited, masterPassword, salt));
        runTask(anna.supa.signOut());
        runTask(anna.supa.signInWithEmailPassword(anna.email, anna.password));
        rows = runTask(anna.supa.allPasswords());
        QCOMPARE(EncryptionHelper::decryptData(rows.first().notes, masterPassword, salt), edited.notes);

        const QByteArray derived = pbkdf2Sha256Sync(masterPassword, salt, 600000);
        QStringList secrets {masterPassword, QString::fromLatin1(masterPassword.toUtf8().toBase64())};
        for (const QByteArray &key : {derived, derived.left(32), derived.mid(32)})
            secrets += keyForms(key);
        for (const Passwords &plain : {entry, edited})
            secrets += {plain.username, plain.provider, plain.password, plain.notes, plain.category};

        const QList<CapturedRequest> requests = capturedRequests(anna.server.capture);
        // Not vacuous: the capture holds this very session.
        const auto ofThisSession = [&](const QString &needle) {
            return std::count_if(requests.begin(), requests.end(),
                [&](const CapturedRequest &request) { return request.texts.join(u'\n').contains(needle); });
        };
        QVERIFY(ofThisSession(anna.userId()) >= 4);
        // The account password does go to the server (sign-in): the check below would see
        // a secret in a body.
        QVERIFY(ofThisSession(anna.password) > 0);

        for (const CapturedRequest &request : requests) {
            for (const QString &text : request.texts) {
                for (const QString &secret : std::as_const(secrets))
                    QVERIFY2(!text.contains(secret, Qt::CaseInsensitive),
                        qPrintable(request.where + QStringLiteral(" carries a secret")));
            }
        }
    }
};

QTEST_MAIN(TestSecretsStayOnDevice)
#include "tst_secrets_stay_on_device.moc"

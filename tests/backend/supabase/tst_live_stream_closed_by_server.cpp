#include "backend/supabase/record_streams.h"
#include "core/crypto/encryption_helper.h"
#include "two_devices.h"

#include <QTest>

// The live vault list when the server closes its realtime connection with a close frame
// (here for silence: this fixture's server closes a connection after 2 s without a message,
// while the application's heartbeat comes every 25 s, so the connection is closed again and
// again). The application reconnects and fetches again: every change reaches the other
// device's list, those made while it was reconnecting included, and no error is shown.
class TestLiveStreamClosedByServer : public QObject
{
    Q_OBJECT

    const QString masterPassword = QStringLiteral("una frase lunga e segreta");

private slots:
    void theListStaysCompleteAcrossTheServersCloses()
    {
        TwoDevices devices(masterPassword);
        const QByteArray &salt = devices.salt;

        const auto stream = devices.reader.supa.watchPasswords();
        QStringList latest;
        int lists = 0;
        QStringList errors;
        connect(stream.get(), &PasswordsStream::passwordsChanged, this, [&](const QList<Passwords> &rows) {
            latest.clear();
            for (const Passwords &row : rows)
                latest.append(EncryptionHelper::decryptData(row.provider, masterPassword, salt));
            latest.sort();
            ++lists;
        });
        connect(stream.get(), &PasswordsStream::error, this, [&](const QString &text) { errors.append(text); });
        QTRY_VERIFY_WITH_TIMEOUT(lists > 0, 10000);

        QStringList written;
        for (const QString &provider : {QStringLiteral("banca"), QStringLiteral("lavoro"), QStringLiteral("posta")}) {
            // Longer than the server lets a silent connection stay: it has been closed since.
            QTest::qWait(2500);
            runTask(devices.writer.supa.insertPassword(
                Passwords {std::nullopt, QStringLiteral("anna"), provider, QStringLiteral("x"), QString(),
                    QStringLiteral("Lavoro"), std::nullopt},
                masterPassword, salt));
            written.append(provider);
            QTRY_COMPARE_WITH_TIMEOUT(latest, written, 20000);
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    }
};

QTEST_MAIN(TestLiveStreamClosedByServer)
#include "tst_live_stream_closed_by_server.moc"

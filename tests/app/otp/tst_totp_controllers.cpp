#include "../../support/manual_scheduler.h"
#include "app/otp/totp_code_controller.h"
#include "app/otp/totp_field_controller.h"
#include "app/shell/notices.h"
#include "core/otp/base32.h"
#include "core/otp/totp.h"
#include "platform/secret_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The live code's world: notices, the real X clipboard, and timers and a wall clock that
// move only when the test moves them (the clock starts at `start` ms since 1970).
struct Services
{
    Notices notices {nullptr};
    ManualScheduler time;
    SecretClipboard clipboard {QGuiApplication::clipboard(), std::shared_ptr<Scheduler>(&time, [](auto *) {})};
    qint64 start = 0;
    qint64 skew = 0; // the wall clock ahead of the timers, as after a late tick

    AppServices services()
    {
        AppServices services;
        services.notices = &notices;
        services.clipboard = &clipboard;
        services.timers = &time;
        return services;
    }
    TotpCodeController::Clock clock()
    {
        return [this] { return start + skew + qint64(time.now().count()); };
    }
};

// RFC 6238's SHA-1 seed, so the codes are the published ones.
const QString rfcUri = QStringLiteral("otpauth://totp/ACME:john?secret=%1&digits=8")
                           .arg(encodeBase32(QByteArray("12345678901234567890")));

// The 8-digit code of the RFC seed at a second, from the core directly.
QString rfcCodeAt(qint64 seconds)
{
    TotpParameters parameters;
    parameters.secret = QByteArray("12345678901234567890");
    parameters.digits = 8;
    return totpCode(parameters, seconds);
}

// A PNG of a QR code holding the text, made by an independent encoder.
QString qrPng(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString qrencode = QStandardPaths::findExecutable(QStringLiteral("qrencode"));
    if (qrencode.isEmpty())
        qFatal("qrencode is installed by scripts/setup-deps");
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    QProcess tool;
    tool.start(qrencode, {QStringLiteral("-o"), path, QStringLiteral("-s"), QStringLiteral("6"), text});
    if (!tool.waitForFinished() || tool.exitCode() != 0)
        qFatal("qrencode failed");
    return path;
}

// A window that shows one image, as a browser would show a setup page's QR code.
class PictureWindow : public QRasterWindow
{
public:
    explicit PictureWindow(QImage image)
        : m_image(std::move(image))
    {
        resize(m_image.size() + QSize(80, 80));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
        painter.drawImage(40, 40, m_image);
    }

private:
    QImage m_image;
};

} // namespace

class TestTotpControllers : public QObject
{
    Q_OBJECT

private slots:
    // The RFC vector's second 59 and the step after it: the code, its grouping, the
    // countdown and its warning follow the clock a second at a time.
    void followsTheClock()
    {
        Services s;
        s.start = 58'500;
        TotpCodeController code(s.services(), s.clock());
        code.setUri(rfcUri);
        QVERIFY(code.valid());
        QCOMPARE(code.issuer(), QStringLiteral("ACME"));
        QCOMPARE(code.label(), QStringLiteral("john"));
        QCOMPARE(code.code(), QStringLiteral("94287082"));
        QCOMPARE(code.groupedCode(), QStringLiteral("9428 7082"));
        QCOMPARE(code.secondsLeft(), 2);
        QVERIFY(code.ending());

        s.time.advance(500ms);
        QCOMPARE(code.secondsLeft(), 1);
        QCOMPARE(code.code(), QStringLiteral("94287082"));

        s.time.advance(1s);
        QCOMPARE(code.secondsLeft(), 30);
        QCOMPARE(code.remaining(), 1.0);
        QVERIFY(!code.ending());
        QCOMPARE(code.code(), rfcCodeAt(60));
        QVERIFY(code.code() != QStringLiteral("94287082"));

        s.time.advance(24s);
        QCOMPARE(code.secondsLeft(), 6);
        QVERIFY(!code.ending());
        s.time.advance(1s);
        QVERIFY(code.ending());
        QCOMPARE(s.time.pendingCount(), std::size_t(1)); // one tick waits, never a pile
    }

    // The copy is the bare code of the very second, even when a tick is late; the button's
    // check mark lasts 1.4 s and the clipboard is emptied 30 s later.
    void copiesTheCodeOfThisSecond()
    {
        Services s;
        s.start = 59'000;
        TotpCodeController code(s.services(), s.clock());
        code.setUri(rfcUri);
        s.skew = 1'111'111'109'000 - s.start; // the wall clock jumped; no tick has run yet
        code.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("07081804"));
        QCOMPARE(code.groupedCode(), QStringLiteral("0708 1804"));
        QCOMPARE(s.notices.lastText(), QStringLiteral("Codice copiato: verrà rimosso dagli appunti tra 30 secondi"));
        QVERIFY(code.copied());
        s.time.advance(1400ms);
        QVERIFY(!code.copied());
        s.time.advance(29s);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // A stored secret that gives no code shows why, and nothing ticks or copies.
    void showsTheFaultOfAStoredSecret()
    {
        Services s;
        TotpCodeController code(s.services(), s.clock());
        code.setUri(QStringLiteral("otpauth://totp/x?secret=JBSWY3DPEHPK3PXP&period=0"));
        QVERIFY(!code.valid());
        QCOMPARE(code.error(), QStringLiteral("Il periodo non può essere di 0 secondi."));
        QCOMPARE(code.code(), QString());
        QCOMPARE(s.time.pendingCount(), std::size_t(0));
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        code.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }

    // What the editor's field makes of a typed text, and what an entry would store.
    void fieldChecksWhatIsTyped()
    {
        TotpFieldController field;
        QVERIFY(field.valid());
        QCOMPARE(field.uri(), QString());

        field.setText(QStringLiteral("jbsw y3dp ehpk 3pxp"));
        QVERIFY(field.valid());
        QCOMPARE(
            field.uri(), QStringLiteral("otpauth://totp/?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30"));

        field.setText(QStringLiteral("otpauth://totp/x?secret=JBSWY3DPEHPK3PXP&algorithm=MD5"));
        QVERIFY(!field.valid());
        QCOMPARE(field.uri(), QString());
        QCOMPARE(field.error(), QStringLiteral("Algoritmo sconosciuto: \"MD5\". Sono ammessi SHA1, SHA256 e SHA512."));

        field.setText(QString());
        QVERIFY(field.valid());
        QCOMPARE(field.error(), QString());
    }

    // An entry's stored URI is kept as it came while the field is unchanged (an import's
    // extra parameters survive an edit of something else), and is read anew once changed.
    void fieldKeepsTheStoredUri()
    {
        const QString stored
            = QStringLiteral("otpauth://totp/ACME:john?secret=JBSWY3DPEHPK3PXP&image=https%3A%2F%2Fa.b");
        TotpFieldController field;
        field.setStored(stored);
        QCOMPARE(field.text(), stored);
        QCOMPARE(field.uri(), stored);
        field.setText(stored + QStringLiteral("&digits=8"));
        QCOMPARE(field.uri(),
            QStringLiteral(
                "otpauth://totp/ACME:john?secret=JBSWY3DPEHPK3PXP&issuer=ACME&algorithm=SHA1&digits=8&period=30"));
        field.setText(stored);
        QCOMPARE(field.uri(), stored);
    }

    void readsQrCodesFromImageFiles_data()
    {
        QTest::addColumn<QString>("content"); // empty: a white picture without a code
        QTest::addColumn<QString>("error"); // empty: the field takes the content

        QTest::newRow("otpauth URI") << rfcUri << "";
        QTest::newRow("URI with spaces and accents")
            << "otpauth://totp/Banca%20d'Italia:andrea.rossi%C3%A8?secret=JBSWY3DPEHPK3PXP&issuer=Banca%20d'Italia"
            << "";
        QTest::newRow("no QR code") << ""
                                    << "Nell'immagine non c'è un codice QR leggibile.";
        QTest::newRow("a QR code of something else") << "https://example.com/"
                                                     << "Il codice QR non contiene un codice monouso (otpauth://).";
        QTest::newRow("HOTP")
            << "otpauth://hotp/x?secret=JBSWY3DPEHPK3PXP&counter=0"
            << "I codici HOTP (a contatore) non sono supportati: Velandra genera solo codici TOTP (a tempo).";
        QTest::newRow("an authenticator's bulk export")
            << "otpauth-migration://offline?data=CjEKCkhlbGxvId6tvu8SGEV4YW1wbGU"
            << "Il codice QR è un'esportazione di un'app di autenticazione: aggiungi i codici uno alla volta dal loro "
               "codice QR originale.";
    }

    void readsQrCodesFromImageFiles()
    {
        QFETCH(QString, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QString path;
        if (content.isEmpty()) {
            QImage white(300, 300, QImage::Format_RGB32);
            white.fill(Qt::white);
            path = dir.filePath(QStringLiteral("white.png"));
            QVERIFY(white.save(path));
        } else {
            path = qrPng(dir, QStringLiteral("code"), content);
        }
        TotpFieldController field;
        field.setText(QStringLiteral("typed before"));
        field.readFromImage(QUrl::fromLocalFile(path));
        if (error.isEmpty()) {
            QCOMPARE(field.text(), content);
            QVERIFY(field.valid());
            QCOMPARE(field.error(), QString());
        } else {
            QCOMPARE(field.error(), error);
            QCOMPARE(field.text(), QStringLiteral("typed before"));
        }
    }

    // A file that is no image, and a file that is not on this computer, say so.
    void refusesWhatIsNoImage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("otpauth://totp/x?secret=JBSWY3DPEHPK3PXP");
        file.close();
        TotpFieldController field;
        field.readFromImage(QUrl::fromLocalFile(path));
        QCOMPARE(field.error(), QStringLiteral("Il file non è un'immagine leggibile."));
        field.readFromImage(QUrl(QStringLiteral("https://example.com/qr.png")));
        QCOMPARE(field.error(), QStringLiteral("Scegli un'immagine salvata su questo computer."));
        field.setText(QStringLiteral("JBSWY3DPEHPK3PXP")); // typing again clears the read's fault
        QCOMPARE(field.error(), QString());
    }

    // The screen of a private X server: nothing there, then a window showing a QR code.
    void readsQrCodesFromTheScreen()
    {
        TotpFieldController field;
        field.readFromScreen();
        QCOMPARE(field.error(),
            QStringLiteral(
                "Sullo schermo non c'è un codice QR leggibile: mostra il codice QR accanto a Velandra e riprova."));

        QTemporaryDir dir;
        PictureWindow window(QImage(qrPng(dir, QStringLiteral("screen"), rfcUri)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY([&field] {
            field.readFromScreen();
            return field.error().isEmpty();
        }());
        QCOMPARE(field.text(), rfcUri);
    }
};

QTEST_MAIN(TestTotpControllers)
#include "tst_totp_controllers.moc"

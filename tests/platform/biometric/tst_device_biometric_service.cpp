#include "../../support/wait_for.h"
#include "platform/biometric_service.h"

#include <QTest>

namespace {

enum class Answer { Yes, No, Fails };

// The platform's answers, as the test sets them: a fingerprint reader cannot be had here.
class ScriptedLocalAuthentication final : public LocalAuthentication
{
public:
    Answer supported = Answer::Yes;
    Answer biometrics = Answer::Yes;
    Answer prompt = Answer::Yes;
    QStringList asked;

    // The exception for Fails is thrown inside the coroutine, so it is stored in the task and
    // reaches the service when it awaits, not at the call itself.
    QCoro::Task<bool> isDeviceSupported() override { co_return answer(supported, QStringLiteral("supported")); }
    QCoro::Task<bool> canCheckBiometrics() override { co_return answer(biometrics, QStringLiteral("biometrics")); }
    QCoro::Task<bool> authenticate(QString reason) override { co_return answer(prompt, reason); }

private:
    bool answer(Answer a, const QString &question)
    {
        // Logged before the throw, so that a question which fails still counts as asked.
        asked << question;
        if (a == Answer::Fails)
            throw std::runtime_error("platform failure");
        return a == Answer::Yes;
    }
};

} // namespace

// Needed for Answer to be a test data column and to be read by QFETCH. It has to stand at global
// scope, after the enum.
Q_DECLARE_METATYPE(Answer)

class TestDeviceBiometricService : public QObject
{
    Q_OBJECT

private slots:
    void availableOnlyWhenBothAnswersAreYes_data()
    {
        QTest::addColumn<Answer>("supported");
        QTest::addColumn<Answer>("biometrics");
        QTest::addColumn<bool>("available");
        QTest::newRow("both yes") << Answer::Yes << Answer::Yes << true;
        QTest::newRow("not supported") << Answer::No << Answer::Yes << false;
        QTest::newRow("no biometrics") << Answer::Yes << Answer::No << false;
        // The failure must count as a no without ending the check: the service still has to ask
        // about biometrics, or the comparison of the asked list fails.
        QTest::newRow("first question fails") << Answer::Fails << Answer::Yes << false;
        QTest::newRow("second question fails") << Answer::Yes << Answer::Fails << false;
    }

    void availableOnlyWhenBothAnswersAreYes()
    {
        QFETCH(Answer, supported);
        QFETCH(Answer, biometrics);
        QFETCH(bool, available);
        // The test keeps its own shared reference, so it can read the log after the service has
        // used the object.
        auto platform = std::make_shared<ScriptedLocalAuthentication>();
        platform->supported = supported;
        platform->biometrics = biometrics;
        DeviceBiometricService service(platform);
        QCOMPARE(runTask(service.isAvailable()), available);
        // Both questions are always asked, whatever the first one answered.
        QCOMPARE(platform->asked, QStringList({QStringLiteral("supported"), QStringLiteral("biometrics")}));
    }

    void authenticateGivesThePromptResultAndFalseOnFailure_data()
    {
        QTest::addColumn<Answer>("prompt");
        QTest::addColumn<bool>("passed");
        QTest::newRow("verified") << Answer::Yes << true;
        QTest::newRow("refused") << Answer::No << false;
        QTest::newRow("prompt fails") << Answer::Fails << false;
    }

    void authenticateGivesThePromptResultAndFalseOnFailure()
    {
        QFETCH(Answer, prompt);
        QFETCH(bool, passed);
        auto platform = std::make_shared<ScriptedLocalAuthentication>();
        platform->prompt = prompt;
        DeviceBiometricService service(platform);
        const QString reason = QStringLiteral("Sblocca il tuo vault Velandra");
        QCOMPARE(runTask(service.authenticate(reason)), passed);
        // A list with just the reason shows that the text reached the prompt unchanged and that
        // authenticate did not ask the two availability questions first.
        QCOMPARE(platform->asked, QStringList(reason));
    }

    void linuxHasNoBiometricUnlock()
    {
        DeviceBiometricService service;
        QCOMPARE(runTask(service.isAvailable()), false);
        QCOMPARE(runTask(service.authenticate(QStringLiteral("Sblocca il tuo vault Velandra"))), false);
    }
};

QTEST_GUILESS_MAIN(TestDeviceBiometricService)
#include "tst_device_biometric_service.moc"

#pragma once

#include "platform/biometric_service.h"

#include <QStringList>

// This machine has no fingerprint reader: a prompt that answers as the test says.
class FakeBiometricService final : public BiometricService
{
public:
    bool available = true;
    bool answer = true;
    QStringList prompts; // the reasons asked, in order

    QCoro::Task<bool> isAvailable() override { co_return available; }
    QCoro::Task<bool> authenticate(QString reason) override
    {
        prompts.append(reason);
        co_return answer;
    }
};

#include "app/unlock/key_warm_up.h"

#include "app/state/master_password_notifier.h"
#include "core/crypto/encryption_helper.h"

#include <QCryptographicHash>

void KeyWarmUp::settle()
{
    m_settled = true;
    emit settledNow();
}

namespace {

struct Memo
{
    // A digest of password, salt and generation: the memo needs equality, not the secret.
    QByteArray key;
    std::shared_ptr<KeyWarmUp> pending;
};

Memo &memo()
{
    static Memo instance;
    return instance;
}

QCoro::Task<void> run(MasterPasswordNotifier &notifier, QByteArray salt, std::shared_ptr<KeyWarmUp> warmUp)
{
    try {
        co_await notifier.ensureKeysWarm(std::move(salt));
    } catch (const std::exception &) {
        // A failed warm-up does not block: the keys are derived on first use.
    }
    warmUp->settle();
}

} // namespace

std::shared_ptr<KeyWarmUp> warmUpFor(MasterPasswordNotifier &notifier, const QByteArray &salt)
{
    const QString password = notifier.masterPassword().value_or(QString());
    QByteArray material
        = password.toUtf8() + ':' + salt.toBase64() + ':' + QByteArray::number(EncryptionHelper::keyCacheGeneration());
    const QByteArray key = QCryptographicHash::hash(material, QCryptographicHash::Sha256);
    material.fill('\0');
    Memo &state = memo();
    if (key != state.key || !state.pending) {
        state.key = key;
        state.pending = std::make_shared<KeyWarmUp>();
        (void)run(notifier, salt, state.pending);
    }
    return state.pending;
}

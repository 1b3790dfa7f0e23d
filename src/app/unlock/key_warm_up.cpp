#include "app/unlock/key_warm_up.h"

#include "app/state/master_password_notifier.h"
#include "core/crypto/encryption_helper.h"

#include <tuple>

void KeyWarmUp::settle()
{
    m_settled = true;
    emit settledNow();
}

namespace {

struct Memo
{
    // Which password (by the notifier's count of changes, never the secret), salt and
    // key-cache generation the pending warm-up is for.
    std::tuple<quint64, QByteArray, quint64> key;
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
    const auto key = std::make_tuple(notifier.passwordChanges(), salt, EncryptionHelper::keyCacheGeneration());
    Memo &state = memo();
    if (key != state.key || !state.pending) {
        state.key = key;
        state.pending = std::make_shared<KeyWarmUp>();
        (void)run(notifier, salt, state.pending);
    }
    return state.pending;
}

#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class MasterPasswordNotifier;

// One background key warm-up for a master password, salt and key-cache generation.
class KeyWarmUp : public QObject
{
    Q_OBJECT

public:
    bool settled() const { return m_settled; }
    void settle();

signals:
    // Emitted once, when the warm-up has finished, successfully or not.
    void settledNow();

private:
    bool m_settled = false;
};

// The warm-up for the notifier's current master password and this salt. Every caller
// gets the same one until the password, the salt or the key-cache generation changes, so
// repeated redraws of the session gate start one derivation only.
std::shared_ptr<KeyWarmUp> warmUpFor(MasterPasswordNotifier &notifier, const QByteArray &salt);

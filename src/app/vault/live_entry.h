#pragma once

#include "app/shell/app_services.h"
#include "core/vault/passwords.h"

#include <QObject>

#include <memory>
#include <optional>

class DecryptedVaultFeed;

// One stored entry as the live stream has it now, for a screen that shows or edits it: a
// change made anywhere (another device included) reaches the screen as `changed`, its
// deletion as `removed`. Deliveries that leave the entry as it was say nothing.
class LiveEntry : public QObject
{
    Q_OBJECT

public:
    LiveEntry(const AppServices &services, qint64 id, QObject *parent = nullptr);
    ~LiveEntry() override;

signals:
    void changed(const Passwords &entry);
    void removed();

private:
    void follow();

    std::unique_ptr<DecryptedVaultFeed> m_feed;
    qint64 m_id;
    std::optional<Passwords> m_last;
    bool m_seen = false;
    bool m_gone = false;
};

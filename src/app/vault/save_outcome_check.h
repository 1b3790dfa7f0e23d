#pragma once

#include "app/shell/app_services.h"
#include "core/vault/passwords.h"

#include <QObject>

#include <memory>

class DecryptedVaultFeed;

// After a save that got no answer in time: whether the entry is in the vault as it was
// sent, told once, at the first readable delivery of the live stream (which comes when the
// server answers again). An entry with an id is looked for by that id.
class SaveOutcomeCheck : public QObject
{
    Q_OBJECT

public:
    SaveOutcomeCheck(const AppServices &services, Passwords sent, QObject *parent = nullptr);
    ~SaveOutcomeCheck() override;

    // What the editor writes (the five fields and the extra document), compared without
    // the backend's own stamps.
    static bool sameContent(const Passwords &a, const Passwords &b);

signals:
    void settled(bool stored);

private:
    void look();

    std::unique_ptr<DecryptedVaultFeed> m_feed;
    Passwords m_sent;
    bool m_done = false;
};

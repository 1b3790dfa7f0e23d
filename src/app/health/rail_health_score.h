#pragma once

#include "app/shell/app_services.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>

class DecryptedVaultFeed;

// The score beside the rail's "Controllo sicurezza": the vault's health from the live,
// decrypted rows and the breach results of this session, in its band's colour. Nothing is
// scored while the vault is locked, unreadable or empty.
class RailHealthScore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool scored READ scored NOTIFY changed)
    Q_PROPERTY(int score READ score NOTIFY changed)
    Q_PROPERTY(QString bandLabel READ bandLabel NOTIFY changed)
    Q_PROPERTY(QColor bandColor READ bandColor NOTIFY changed)

public:
    explicit RailHealthScore(QObject *parent = nullptr);
    RailHealthScore(const AppServices &services, QObject *parent = nullptr);
    ~RailHealthScore() override;

    bool scored() const { return m_scored; }
    int score() const { return m_score; }
    QString bandLabel() const;
    QColor bandColor() const;

signals:
    void changed();

private:
    void refresh();

    AppServices m_services;
    std::unique_ptr<DecryptedVaultFeed> m_feed;
    bool m_scored = false;
    int m_score = 100;
};

#pragma once

#include "app/shell/app_services.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>

class VaultScoreSource;

// The score beside the rail's "Sicurezza": the vault's health (VaultScoreSource, shared by
// the rails) in its band's colour. Nothing is scored while the vault is locked, unreadable
// or empty.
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

    bool scored() const;
    int score() const;
    QString bandLabel() const;
    QColor bandColor() const;

signals:
    void changed();

private:
    std::shared_ptr<VaultScoreSource> m_source;
};

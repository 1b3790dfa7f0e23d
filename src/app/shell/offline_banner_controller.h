#pragma once

#include "app/shell/app_services.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The line at the top of the window while the vault shown is this device's copy because
// the backend does not answer: when the copy was last received and when the app tries
// again by itself, with "Riprova" to try at once.
class OfflineBannerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString retryText READ retryText NOTIFY changed)

public:
    explicit OfflineBannerController(QObject *parent = nullptr);
    OfflineBannerController(const AppServices &services, QObject *parent);

    bool shown() const;
    QString text() const;
    QString retryText() const;

    // Opens the realtime socket again at once: every list fetches afresh when it joins.
    Q_INVOKABLE void retry();

    // "Nuovo tentativo alle 12:41:05", or that a try is on its way.
    static QString retryTextFor(const std::optional<QDateTime> &nextAttempt);

signals:
    void changed();

private:
    AppServices m_services;
};

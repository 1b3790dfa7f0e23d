#pragma once

#include "app/shell/app_services.h"
#include "core/health/breach_check.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The outcomes of the last completed breach check, kept in memory only and dropped
// whenever the vault locks.
class BreachCheckCache : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY changed)

public:
    // No default constructor on purpose: Qt 6.4 makes a QML singleton of any
    // default-constructible type with that constructor and ignores create().
    explicit BreachCheckCache(QObject *parent)
        : QObject(parent)
    { }

    static BreachCheckCache *create(QQmlEngine *, QJSEngine *) { return AppServices::forQml(&AppServices::breaches); }

    // None when no check is known; an empty list is a completed check with nothing to
    // report.
    const std::optional<QList<BreachCheckOutcome>> &results() const { return m_results; }
    bool hasResults() const { return m_results.has_value(); }

    // Always notifies.
    void update(QList<BreachCheckOutcome> results);
    // Notifies only when there was something to drop.
    void clear();

signals:
    void changed();

private:
    std::optional<QList<BreachCheckOutcome>> m_results;
};

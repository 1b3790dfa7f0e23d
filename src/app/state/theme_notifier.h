#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BackendClient;

// The accent name and dark flag the application's themes are built from, kept per user
// in the backend's preferences row.
class ThemeNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString accentName READ accentName NOTIFY changed)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)

public:
    explicit ThemeNotifier(BackendClient &client, QObject *parent = nullptr);

    static ThemeNotifier *create(QQmlEngine *, QJSEngine *) { return AppServices::forQml(&AppServices::theme); }

    const QString &accentName() const { return m_accentName; }
    bool darkMode() const { return m_darkMode; }

    // Reads the signed-in user's theme. Never fails: a missing row, a value of another
    // type or no connection is logged and keeps the current theme. Does nothing while
    // another reload runs.
    QCoro::Task<void> reload();
    // Sets both and notifies, even when nothing changed (the theme page's preview).
    Q_INVOKABLE void apply(const QString &accentName, bool dark);
    // Stores the theme, then applies it. When the backend refuses, nothing is applied and
    // the failure passes to the caller.
    QCoro::Task<void> save(QString accentName, bool dark);

signals:
    void changed();

private:
    BackendClient &m_client;
    QString m_accentName = QStringLiteral("orange");
    bool m_darkMode = true;
    bool m_reloading = false;
};

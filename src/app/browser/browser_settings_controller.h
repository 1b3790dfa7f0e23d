#pragma once

#include "app/shell/app_services.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Settings → "Browser": the paired browsers with their last use and "Revoca", and the
// registration of the extension's host with the browsers of this computer.
class BrowserSettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // [{id, name, lastUsed}] with lastUsed already in words.
    Q_PROPERTY(QVariantList browsers READ browsers NOTIFY browsersChanged)
    Q_PROPERTY(QString installMessage READ installMessage NOTIFY installMessageChanged)
    Q_PROPERTY(QString extensionFolder READ extensionFolder CONSTANT)
    // The registration row's second line: what the last registration did, then where the
    // extension is still to be loaded from.
    Q_PROPERTY(QString installLine READ installLine NOTIFY installMessageChanged)

public:
    explicit BrowserSettingsController(QObject *parent = nullptr);
    BrowserSettingsController(
        const AppServices &services, QString home, QString binaryFolder, QObject *parent = nullptr);

    QVariantList browsers() const;
    const QString &installMessage() const { return m_installMessage; }
    // Where the built extension is, to be loaded into the browser.
    QString extensionFolder() const;
    QString installLine() const;

    Q_INVOKABLE void revoke(const QString &id);
    Q_INVOKABLE void installHosts();

signals:
    void browsersChanged();
    void installMessageChanged();

private:
    // The velandra-browser-host the manifests name.
    QString hostProgram() const;

    AppServices m_services;
    QString m_home;
    QString m_binaryFolder;
    QString m_installMessage;
};

#pragma once

#include <QQmlNetworkAccessManagerFactory>

// The network of the QML engine, which loads the site icons: every answer is kept in a disk
// cache in the user's cache folder and read from there first, so an icon is fetched once.
class SiteIconNetworkFactory final : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

// The factory the application's engines share.
SiteIconNetworkFactory &siteIconNetwork();

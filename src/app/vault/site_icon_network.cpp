/*
 * Supplies network managers that look in a disk cache before going online, by marking requests as
 * they are created.
 */
#include "app/vault/site_icon_network.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace {
class CachedFirstNetwork final : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        // The request arrives const, so the attribute goes on a copy. PreferCache accepts a stored
        // answer even if it is stale.
        QNetworkRequest cached(request);
        cached.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        return QNetworkAccessManager::createRequest(op, cached, data);
    }
};
} // namespace

// The QML engine may call this from several threads, so it builds a new manager and cache per
// call.
QNetworkAccessManager *SiteIconNetworkFactory::create(QObject *parent)
{
    auto *network = new CachedFirstNetwork(parent);
    auto *cache = new QNetworkDiskCache(network);
    cache->setCacheDirectory(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/site-icons"));
    network->setCache(cache);
    return network;
}

SiteIconNetworkFactory &siteIconNetwork()
{
    static SiteIconNetworkFactory factory;
    return factory;
}

#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

struct PairedBrowser;

// What a paired extension may ask of the app (entries for a page, saving a login, a new
// password). The channel has already checked who is asking; the answer goes back sealed,
// bound to the request. An answer may wait for the user; `asker` is the channel that asked,
// and it is gone once that browser has disconnected: a question still waiting for the user
// is then withdrawn, since nobody would take its answer.
class BrowserRequests
{
public:
    virtual ~BrowserRequests() = default;
    virtual QCoro::Task<QJsonObject> handle(
        PairedBrowser browser, QString action, QJsonObject request, QPointer<QObject> asker)
        = 0;
};

#pragma once

#include <QCoroTask>
#include <QJsonObject>

struct PairedBrowser;

// What a paired extension may ask of the app (entries for a page, saving a login, a new
// password). The channel has already checked who is asking; the answer goes back sealed,
// bound to the request. An answer may wait for the user.
class BrowserRequests
{
public:
    virtual ~BrowserRequests() = default;
    virtual QCoro::Task<QJsonObject> handle(PairedBrowser browser, QString action, QJsonObject request) = 0;
};

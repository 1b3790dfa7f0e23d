#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class BrowserChannel;
class BrowserChannelServer;
class BrowserFillService;
class QQmlEngine;
class QQuickWindow;

// The browser extension's way into a running app: the channel server, the requests it
// answers, and the small window over everything where the user answers what the extension
// asks. Made by start-up once the main window is up.
class BrowserBridge : public QObject
{
    Q_OBJECT

public:
    BrowserBridge(const AppServices &services, std::function<void()> showUnlock, QObject *parent = nullptr);
    ~BrowserBridge() override;

    // Listens for the extension's host and makes the prompt window in `engine`.
    void start(QQmlEngine &engine);

private:
    QCoro::Task<void> askToPair(QPointer<BrowserChannel> channel, QString name, QString code);

    AppServices m_services;
    std::unique_ptr<BrowserFillService> m_requests;
    std::unique_ptr<BrowserChannelServer> m_server;
    std::unique_ptr<QQuickWindow> m_promptWindow;
};

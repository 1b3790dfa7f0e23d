/*
 * Connects the extension's channels to what the user sees: requests arriving on a channel go to
 * the fill service handed to the server, and a pairing request becomes a question in the prompt
 * window. start() loads that window first and listens only if it exists. The user's answer returns
 * to the asking channel through answerPairing().
 */
#include "browser_bridge.h"

#include "browser_channel.h"
#include "browser_channel_server.h"
#include "browser_fill_service.h"
#include "browser_prompts.h"
#include "core/logging/log_categories.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

BrowserBridge::BrowserBridge(const AppServices &services, std::function<void()> showUnlock, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_requests(std::make_unique<BrowserFillService>(services, std::move(showUnlock)))
    , m_server(std::make_unique<BrowserChannelServer>(services.browserPairings, m_requests.get()))
{
    connect(m_server.get(), &BrowserChannelServer::pairingRequested, this,
        [this](BrowserChannel *channel, const QString &name, const QString &code) { askToPair(channel, name, code); });
}

// Members go in reverse order of declaration, so the server is destroyed before the request
// service it points to.
BrowserBridge::~BrowserBridge() = default;

void BrowserBridge::start(QQmlEngine &engine)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Velandra/browser/BrowserPromptWindow.qml")));
    m_promptWindow.reset(qobject_cast<QQuickWindow *>(component.create()));
    // create() gives null when the QML fails to load, and the cast keeps it null.
    if (!m_promptWindow)
        qCWarning(lcBrowser).noquote() << "Finestra delle richieste del browser non creata:" << component.errorString();
    // Without the window nobody could answer, so no extension is let in.
    if (m_promptWindow)
        m_server->start();
}

QCoro::Task<void> BrowserBridge::askToPair(QPointer<BrowserChannel> channel, QString name, QString code)
{
    BrowserPrompts::Question question;
    question.kind = BrowserPrompts::Pairing;
    question.title = QStringLiteral("Collegare il browser %1?").arg(name);
    question.detail = QStringLiteral("Collega solo se l'estensione mostra lo stesso codice.");
    question.code = code;
    question.choices = {QStringLiteral("Collega")};
    question.choiceDetails = {QString()};
    question.declineText = QStringLiteral("Rifiuta");
    const int choice = co_await m_services.browserPrompts->ask(question, channel.data());
    // The channel may be gone by the time the user answers. Index 0 is the only choice, "Collega";
    // any other result refuses.
    if (channel)
        channel->answerPairing(choice == 0);
}

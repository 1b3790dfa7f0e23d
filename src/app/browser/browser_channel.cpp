/*
 * Runs the protocol of one extension connection as a state machine. receive() takes each message
 * and lets the state decide what is acceptable: a pairing or a greeting first, then only sealed
 * requests, and anything out of place closes the channel. Both ways in end in openSession(), whose
 * session string and sequence counter every later request must match. Answers are produced by
 * coroutines, so after each wait the code checks again that the channel still exists, is in the
 * expected state and is still paired.
 */
#include "browser_channel.h"

#include "browser_pairings.h"
#include "browser_requests.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// A missing field, a value that is not a string and invalid base64 all give an empty array, which
// the size checks on keys, nonces and boxes then refuse.
QByteArray base64Field(const QJsonObject &object, const char *key)
{
    return QByteArray::fromBase64(text(object, key).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
}

// A name the extension gives itself, as the app will show it: one short line.
QString cleanName(QString name)
{
    // Control and format characters, such as line breaks and text direction marks, become spaces,
    // which simplified() then collapses: "Fire\n\nfox" turns into "Fire fox". A name with nothing
    // left becomes "Browser".
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    name = name.simplified().left(60);
    return name.isEmpty() ? QStringLiteral("Browser") : name;
}

} // namespace

BrowserChannel::BrowserChannel(BrowserPairings *pairings, BrowserRequests *requests, QObject *parent)
    : QObject(parent)
    , m_pairings(pairings)
    , m_requests(requests)
{ }

void BrowserChannel::receive(const QJsonObject &message)
{
    const QString type = text(message, "type");
    switch (m_state) {
    case State::New:
        if (type == QLatin1String("pair"))
            return startPairing(message);
        if (type == QLatin1String("hello"))
            return greet(message);
        return close(QStringLiteral("unexpected first message"));
    case State::Open:
        if (type == QLatin1String("request"))
            return handleRequest(message);
        return close(QStringLiteral("unexpected message on an open channel"));
    case State::AwaitingUser:
        return close(QStringLiteral("message while the pairing awaits the user"));
    // Frames already read from the socket can still arrive after the close; they are dropped
    // silently.
    case State::Closed:
        return;
    }
}

void BrowserChannel::startPairing(const QJsonObject &message)
{
    m_browserPublicKey = base64Field(message, "publicKey");
    if (!browsercrypto::isPublicKey(m_browserPublicKey))
        return close(QStringLiteral("pairing without a valid public key"));
    m_browserName = cleanName(text(message, "name"));
    const browsercrypto::KeyPair appKeys = browsercrypto::generateKeyPair();
    m_appSecretKey = appKeys.secretKey;
    // Set before the signal goes out, because answerPairing() ignores an answer that comes in any
    // other state. The extension also gets the app's key before the user is asked, so it can show
    // its code in time.
    m_state = State::AwaitingUser;
    sendJson({{QStringLiteral("type"), QStringLiteral("pair-pending")},
        {QStringLiteral("publicKey"), QString::fromLatin1(appKeys.publicKey.toBase64())}});
    emit pairingRequested(m_browserName, browsercrypto::pairingCode(m_browserPublicKey, appKeys.publicKey));
}

void BrowserChannel::answerPairing(bool accepted)
{
    if (m_state != State::AwaitingUser)
        return;
    finishPairing(accepted);
}

QCoro::Task<void> BrowserChannel::finishPairing(bool accepted)
{
    if (!accepted) {
        sendJson({{QStringLiteral("type"), QStringLiteral("pair-refused")}});
        close(QStringLiteral("the user declined the pairing"));
        co_return;
    }
    PairedBrowser browser;
    browser.id = QString::fromLatin1(browsercrypto::randomBytes(16).toHex());
    browser.name = m_browserName;
    browser.browserPublicKey = m_browserPublicKey;
    browser.appSecretKey = m_appSecretKey;
    browser.pairedAt = QDateTime::currentDateTimeUtc();
    browser.lastUsed = browser.pairedAt;
    // Set before the wait so that a revocation arriving while the pairing is being stored already
    // finds this channel by its id.
    m_browserId = browser.id;
    QPointer<BrowserChannel> self(this);
    try {
        co_await m_pairings->add(browser);
    } catch (const std::exception &) {
        // Kept for this run only: the extension would not get in again after a restart.
        if (self)
            close(QStringLiteral("the pairing could not be stored"));
        co_return;
    }
    // The state stays AwaitingUser during the storing, so a message or a disconnection in that
    // time closes the channel. It must not be opened again here.
    if (!self || m_state != State::AwaitingUser)
        co_return;
    // Must come before sendSealed(), which puts the new session into the box.
    openSession();
    sendSealed(
        QStringLiteral("paired"), {{QStringLiteral("browserId"), m_browserId}, {QStringLiteral("session"), m_session}});
}

void BrowserChannel::greet(const QJsonObject &message)
{
    const auto browser = m_pairings->find(text(message, "browserId"));
    if (!browser) {
        // Told in the clear: the extension then offers to pair again.
        sendJson({{QStringLiteral("type"), QStringLiteral("error")},
            {QStringLiteral("code"), QStringLiteral("not-paired")}});
        return close(QStringLiteral("hello from a browser that is not paired"));
    }
    // The id alone proves nothing, since it arrives in the clear. The proof is the first request,
    // which must be sealed with the paired key and carry the session sent here.
    m_browserId = browser->id;
    m_browserPublicKey = browser->browserPublicKey;
    m_appSecretKey = browser->appSecretKey;
    openSession();
    sendJson({{QStringLiteral("type"), QStringLiteral("challenge")}, {QStringLiteral("session"), m_session}});
}

void BrowserChannel::openSession()
{
    m_state = State::Open;
    m_session = QString::fromLatin1(browsercrypto::randomBytes(24).toBase64());
    // Numbering restarts with each session, so the first request must carry 1.
    m_lastSequence = 0;
}

void BrowserChannel::handleRequest(const QJsonObject &message)
{
    // The checks go from the outside in: first the box must open with the paired keys, and only
    // then are the session, direction and number inside it believed.
    const auto plain = browsercrypto::open(
        base64Field(message, "nonce"), base64Field(message, "box"), m_browserPublicKey, m_appSecretKey);
    if (!plain)
        return close(QStringLiteral("a request that the paired key did not seal"));
    const QJsonObject request = QJsonDocument::fromJson(*plain).object();
    // Both directions use the same key pair of the two sides, so the app's own reply would open
    // here too; "from" is what tells them apart.
    if (text(request, "from") != QLatin1String("browser") || text(request, "session") != m_session)
        return close(QStringLiteral("a request of another session or direction"));
    // A missing or non-integer number reads as -1, which can't match because the expected value is
    // at least 1. After request 4 only 5 passes; another 4 or a 6 closes the channel.
    const qint64 sequence = request.value(QLatin1String("seq")).toInteger(-1);
    if (sequence != m_lastSequence + 1)
        return close(QStringLiteral("a replayed or reordered request"));
    // Counted before the limit below is checked, so a request refused as busy uses up its number
    // as well.
    m_lastSequence = sequence;
    const auto browser = m_pairings->find(m_browserId);
    if (!browser)
        return close(QStringLiteral("the browser was revoked"));
    m_pairings->touch(m_browserId, QDateTime::currentDateTimeUtc());
    // Each waiting request may hold a question in the app's prompt: an extension that keeps
    // asking without waiting for answers is told no, not queued without end.
    if (m_waiting >= maxWaitingRequests) {
        QJsonObject busy {{QStringLiteral("ok"), false},
            {QStringLiteral("message"),
                QStringLiteral("Velandra ha già delle richieste in attesa: rispondi prima a quelle.")},
            {QStringLiteral("seq"), sequence}};
        return sendSealed(QStringLiteral("reply"), busy);
    }
    answer(sequence, text(request, "action"), request);
}

// The parameters are taken by value because the coroutine outlives the call in handleRequest().
// Several can wait together and finish in a different order, which is why each reply repeats the
// number of its request.
QCoro::Task<void> BrowserChannel::answer(qint64 sequence, QString action, QJsonObject request)
{
    QPointer<BrowserChannel> self(this);
    const auto browser = m_pairings->find(m_browserId);
    QJsonObject reply;
    ++m_waiting;
    try {
        reply = co_await m_requests->handle(*browser, action, request, QPointer<QObject>(this));
    } catch (const std::exception &error) {
        // A failure in the handler becomes an ordinary reply, so the extension is not left waiting
        // and the channel stays open.
        reply = {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QString::fromUtf8(error.what())}};
    }
    // Lowered even when the channel has closed meanwhile, but not when it was deleted, as the
    // counter went with it.
    if (self)
        --m_waiting;
    if (!self || m_state != State::Open)
        co_return;
    // The user may have revoked the browser while the answer waited for them.
    if (!m_pairings->find(m_browserId)) {
        close(QStringLiteral("the browser was revoked"));
        co_return;
    }
    reply.insert(QStringLiteral("seq"), sequence);
    sendSealed(QStringLiteral("reply"), reply);
}

void BrowserChannel::sendSealed(const QString &type, QJsonObject plain)
{
    // insert() replaces existing keys, so a handler's reply can't override the sender or the
    // session.
    plain.insert(QStringLiteral("from"), QStringLiteral("app"));
    plain.insert(QStringLiteral("session"), m_session);
    const auto sealed
        = browsercrypto::seal(QJsonDocument(plain).toJson(QJsonDocument::Compact), m_browserPublicKey, m_appSecretKey);
    sendJson({{QStringLiteral("type"), type}, {QStringLiteral("nonce"), QString::fromLatin1(sealed.nonce.toBase64())},
        {QStringLiteral("box"), QString::fromLatin1(sealed.box.toBase64())}});
}

void BrowserChannel::sendJson(const QJsonObject &message)
{
    emit send(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void BrowserChannel::close(const QString &reason)
{
    if (m_state == State::Closed)
        return;
    // Changed before the signal, so a slot that calls close() again returns at once and closed()
    // is emitted a single time.
    m_state = State::Closed;
    m_appSecretKey.fill('\0');
    emit closed(reason);
}
